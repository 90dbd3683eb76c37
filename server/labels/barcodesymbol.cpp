#include "barcodesymbol.h"

#include "labeltext.h"
#include "symbology.h"

#include <zint.h>

#include <algorithm>
#include <memory>

namespace mvpda::server::labels {

namespace {

using namespace Qt::StringLiterals;

// zint's vector output counts two units to a module.
constexpr double UnitsPerModule = 2.0;

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

int zintSymbology(Symbology symbology) {
    switch (symbology) {
    case Symbology::Ean13:
    case Symbology::Ean8:
        return BARCODE_EANX_CHK; // the length tells EAN-13 from EAN-8
    case Symbology::Code128:
        break;
    }
    return BARCODE_CODE128;
}

// The symbol laid out as vectors with bars `barHeight` modules high; no value, with zint's
// reason in `error`, when the code cannot be encoded.
Symbol encode(const QString& code, float barHeight, QString& error) {
    Symbol symbol(ZBarcode_Create());
    if (!symbol) {
        error = u"out of memory"_s;
        return nullptr;
    }
    symbol->symbology = zintSymbology(SymbologyFor(code));
    symbol->input_mode = UNICODE_MODE;
    symbol->height = barHeight;
    // EAN symbols carry their quiet zones already; Code 128 gets its ten modules on each side.
    symbol->output_options = BARCODE_QUIET_ZONES;
    const QByteArray data = code.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()),
        0);
    if (result >= ZINT_ERROR || !symbol->vector) {
        error = QString::fromLatin1(symbol->errtxt);
        return nullptr;
    }
    return symbol;
}

BarcodeDrawing drawingOf(const zint_vector& vector, double millimetresPerUnit) {
    BarcodeDrawing drawing;
    const double f = millimetresPerUnit;
    drawing.size = QSizeF(vector.width * f, vector.height * f);
    for (const zint_vector_rect* r = vector.rectangles; r; r = r->next)
        if (r->colour == -1) // the foreground; the background stays the paper
            drawing.bars << QRectF(r->x * f, r->y * f, r->width * f, r->height * f);
    for (const zint_vector_string* s = vector.strings; s; s = s->next)
        drawing.texts << BarcodeDrawing::Text{
            QPointF(s->x * f, s->y * f), s->fsize * f, s->width * f, s->halign,
            QString::fromUtf8(reinterpret_cast<const char*>(s->text))};
    return drawing;
}

} // namespace

std::optional<BarcodeDrawing> DrawBarcode(const QString& code, const BarcodeLimits& limits,
                                          QString& error) {
    // A scanner would type them into whatever reads the label, and the text below the bars
    // could not show them.
    if (HasControls(code)) {
        error = u"control or direction characters"_s;
        return std::nullopt;
    }
    // The width in modules and the height of the text below the bars do not depend on the
    // height of the bars; a first layout finds them.
    constexpr float probeBars = 10;
    Symbol probe = encode(code, probeBars, error);
    if (!probe)
        return std::nullopt;
    const double modules = probe->vector->width / UnitsPerModule;
    const double belowBars = probe->vector->height / UnitsPerModule - probeBars;
    const double module = std::min(limits.module, limits.maxWidth / modules);
    const double barHeight = std::min(limits.maxBarHeight, limits.maxHeight - belowBars * module);
    if (module < limits.minModule || barHeight < limits.minBarHeight) {
        error = u"%1 modules do not fit in %2 x %3 mm"_s.arg(modules)
                    .arg(limits.maxWidth)
                    .arg(limits.maxHeight);
        return std::nullopt;
    }
    Symbol symbol = encode(code, float(barHeight / module), error);
    if (!symbol)
        return std::nullopt;
    return drawingOf(*symbol->vector, module / UnitsPerModule);
}

} // namespace mvpda::server::labels
