#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace mvpda::server::labels {

// A barcode symbol drawn to size, in millimetres from the top left corner of the symbol. Its
// quiet zones are part of it: nothing else may be drawn inside `size`.
struct BarcodeDrawing {
    struct Text {
        QPointF baseline;
        double size = 0;  // the font's pixel size
        double width = 0; // the room the text has; 0 when not limited
        int align = 0;    // 0: centred on the baseline point, 1: starts there, 2: ends there
        QString text;
    };
    QList<QRectF> bars;
    QList<Text> texts;
    QSizeF size;
};

struct BarcodeLimits {
    double maxWidth = 0;     // the whole symbol with its quiet zones
    double maxHeight = 0;    // the bars and the text below them
    double maxBarHeight = 0; // the bars, when the height allows
    double module = 0.33;    // the module width when the symbol fits at it (EAN nominal size)
    double minModule = 0.19; // narrower bars do not scan reliably from a shelf label
    double minBarHeight = 5; // shorter bars neither
};

// The symbol of `code` in the symbology SymbologyFor() chooses, with the code in plain text
// below the bars, as wide as `limits` allow. No value, with the reason in `error`, when the code
// cannot be encoded (Code 128 carries Latin-1 text only), holds control characters or does not
// fit.
std::optional<BarcodeDrawing> DrawBarcode(const QString& code, const BarcodeLimits& limits,
                                          QString& error);

} // namespace mvpda::server::labels
