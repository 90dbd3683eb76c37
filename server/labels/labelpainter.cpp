/*
 * Lays out one shelf label inside a millimetre rectangle: the item name at the top, the price rows
 * above the symbol, and the barcode symbol (or the code in letters) in a fixed band at the bottom.
 * All layout is worked in millimetres. Values become device dots only at the painter calls,
 * through dotsPerMm_, which is taken once from the device's logical DPI. Font metrics, measured in
 * dots, are divided back to millimetres. draw() is the public entry point: it runs the drawing
 * helpers in order and collects notes for out-of-range prices and for codes no symbol could be
 * made for.
 */
#include "labelpainter.h"

#include "barcodesymbol.h"
#include "labeltext.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace mvpda::server::labels {

namespace {

using namespace Qt::StringLiterals;

// Millimetres inside a label's edges that stay empty, so that a sheet fed a little askew still
// prints every label whole.
constexpr double SidePadding = 3.0;
constexpr double TopPadding = 2.5;
constexpr double BottomPadding = 2.0;
// The bottom of a label, where the symbol goes.
constexpr double SymbolHeight = 13.5;
// Caps the bars inside the 13.5 mm band; the rest of the band is left to the text the symbol sets
// below its bars.
constexpr double MaxBarHeight = 10.0;
// Between the texts and the symbol.
constexpr double SymbolGap = 1.0;

// Between the unit and the price, and the most of the line the unit takes from a long price.
constexpr double UnitGap = 2.0;
// With a 57.5 mm text area (63.5 mm less two 3 mm paddings), the unit reserves at most 23 mm
// before the price font is shrunk to fit.
constexpr double MaxUnitShare = 0.4;

constexpr double NamePoints = 9;
constexpr double UnitPoints = 7;
constexpr double PricePoints = 15;
constexpr double SmallPoints = 6.5;

} // namespace

// At the 1200 dpi the sheet writer sets, this is 1200 / 25.4 ≈ 47.24 dots per millimetre.
LabelPainter::LabelPainter(QPainter& painter, QString family)
    : painter_(painter), family_(std::move(family)),
      dotsPerMm_(painter.device()->logicalDpiX() / 25.4) {}

QFont LabelPainter::font(double points, bool bold) const {
    QFont font(family_);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QRectF LabelPainter::dots(const QRectF& millimetres) const {
    return {dots(millimetres.x()), dots(millimetres.y()), dots(millimetres.width()),
            dots(millimetres.height())};
}

double LabelPainter::lineHeight(const QFont& font) const {
    // Metrics on the painter's device come in dots; dividing by dotsPerMm_ keeps every layout
    // value in millimetres.
    return QFontMetricsF(font, painter_.device()).height() / dotsPerMm_;
}

double LabelPainter::textWidth(const QFont& font, const QString& text) const {
    return QFontMetricsF(font, painter_.device()).horizontalAdvance(text) / dotsPerMm_;
}

// Wraps at word boundaries, or anywhere when a word alone is too wide; each line's width is set in
// dots.
QStringList LabelPainter::wrapped(const QString& text, const QFont& font, double width,
                                  int maxLines) const {
    QTextLayout layout(text, font, painter_.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(dots(width));
        // When the line about to be made is the last one allowed, all the remaining text from that
        // line's start is elided onto it. With maxLines 2, a long name therefore ends in "…"
        // rather than losing words unseen.
        if (lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart());
            lines << QFontMetricsF(font, painter_.device())
                         .elidedText(rest, Qt::ElideRight, dots(width));
            break;
        }
        // Trimmed so the spaces at a wrap point are not drawn at a line's start or end.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QString LabelPainter::elided(const QString& text, const QFont& font, double width) const {
    return QFontMetricsF(font, painter_.device()).elidedText(text, Qt::ElideRight, dots(width));
}

double LabelPainter::drawText(const QFont& font, const QString& text, double x, double baseline,
                              bool fromRight) {
    // Measured before drawing so a right-aligned text can start at x − width; the returned width
    // lets callers place the next text against it.
    const double width = textWidth(font, text);
    painter_.setFont(font);
    painter_.drawText(QPointF(dots(fromRight ? x - width : x), dots(baseline)), text);
    return width;
}

QStringList LabelPainter::draw(const ShelfLabel& label, const QRectF& rect) {
    // Example for a 63.5 x 38.1 mm label: the inner rect is 57.5 x 33.6 mm, the symbol band takes
    // its bottom 13.5 mm, and the text area is 33.6 − 13.5 − 1 = 19.1 mm high.
    const QRectF inner = rect.adjusted(SidePadding, TopPadding, -SidePadding, -BottomPadding);
    const QRectF symbolArea(inner.left(), inner.bottom() - SymbolHeight, inner.width(),
                            SymbolHeight);
    const QRectF textArea(inner.left(), inner.top(), inner.width(),
                          symbolArea.top() - inner.top() - SymbolGap);
    painter_.setPen(Qt::black);
    drawName(label, textArea);
    drawPrices(label, textArea);

    QStringList notes;
    const auto noteUnshownPrice = [&](const QString& what, double price) {
        // Uses the same range test as WonText, which draws PriceErrorMark for these prices; here
        // the reason is only recorded for the summary.
        if (!IsLabelPrice(price))
            notes << u"%1: %2 %3 out of range (0 to %4 won); the label shows %5"_s.arg(
                label.code, what, QString::number(price), QString::number(MaxLabelPrice, 'f', 0),
                PriceErrorMark);
    };
    if (label.salePrice)
        noteUnshownPrice(u"sale price"_s, *label.salePrice);
    if (label.promotion)
        noteUnshownPrice(u"promotion price"_s, label.promotion->salePrice);

    QString reason;
    const BarcodeLimits limits{.maxWidth = symbolArea.width(),
                               .maxHeight = symbolArea.height(),
                               .maxBarHeight = MaxBarHeight};
    // When the code cannot be encoded, holds control characters or does not fit the band, the band
    // shows the code in letters and the note carries DrawBarcode's reason.
    if (const std::optional<BarcodeDrawing> symbol = DrawBarcode(label.code, limits, reason)) {
        drawSymbol(*symbol, symbolArea);
        return notes;
    }
    drawCodeOnly(label.code, symbolArea);
    notes << u"%1: no barcode symbol (%2); the label shows the code as text"_s.arg(label.code,
                                                                                   reason);
    return notes;
}

void LabelPainter::drawName(const ShelfLabel& label, const QRectF& area) {
    const QFont nameFont = font(NamePoints, true);
    // LabelText turns control characters into spaces, which simplified() then collapses with the
    // other runs of white space.
    QString name = LabelText(label.name).simplified();
    // An unknown item shows a fixed placeholder whatever name it has; a known item whose cleaned
    // name is empty shows another.
    if (!label.known)
        name = u"미등록 상품"_s;
    else if (name.isEmpty())
        name = u"(상품명 없음)"_s;
    const double ascent = QFontMetricsF(nameFont, painter_.device()).ascent() / dotsPerMm_;
    double top = area.top();
    // The first baseline sits one ascent below the area's top and each next line one line height
    // lower, for at most two lines.
    for (const QString& line : wrapped(name, nameFont, area.width(), 2)) {
        drawText(nameFont, line, area.left(), top + ascent);
        top += lineHeight(nameFont);
    }
}

// From the bottom of the text area up: the promotion's period and the regular price, then the
// price to pay with the unit and volume beside it.
void LabelPainter::drawPrices(const ShelfLabel& label, const QRectF& area) {
    QFont small = font(SmallPoints);
    // Places the bottom row so the small font's descenders end at the text area's bottom.
    double baseline =
        area.bottom() - QFontMetricsF(small, painter_.device()).descent() / dotsPerMm_;
    if (label.promotion) {
        const QString period = PeriodText(label.promotion->from, label.promotion->to);
        const QString caption = u"정상가 "_s;
        const QString regular = label.salePrice ? WonText(*label.salePrice) : QString();
        // Texts too long for their row get a smaller font rather than running into each other.
        const double wanted = textWidth(small, period + u"  "_s + caption + regular);
        if (label.salePrice && wanted > area.width())
            small.setPointSizeF(SmallPoints * area.width() / wanted);
        drawText(small, period, area.left(), baseline);
        if (label.salePrice) {
            QFont struck = small;
            struck.setStrikeOut(true);
            // The struck-out regular price is set flush right, and the caption ends where the
            // price starts.
            const double width = drawText(struck, regular, area.right(), baseline, true);
            drawText(small, caption, area.right() - width, baseline, true);
        }
        // Steps up by the unshrunk small font's line height plus 0.6 mm, so the price line stays
        // at the same height whether or not the row above was shrunk.
        baseline -= lineHeight(font(SmallPoints)) + 0.6;
    } else {
        baseline -= 0.6;
    }
    drawPriceLine(label, area, baseline);
}

// The price to pay at the right, in a smaller font when it is long; the unit and volume in the
// room left of it, cut short when they do not fit.
void LabelPainter::drawPriceLine(const ShelfLabel& label, const QRectF& area, double baseline) {
    const QFont unit = font(UnitPoints);
    const QString unitText = LabelText(UnitText(label.unit, label.volume)).simplified();
    // A promotion's price takes the place of the regular sale price; with neither price, only the
    // unit text is drawn, elided over the full width.
    const std::optional<double> shown =
        label.promotion ? std::optional(label.promotion->salePrice) : label.salePrice;
    if (!shown) {
        drawText(unit, elided(unitText, unit, area.width()), area.left(), baseline);
        return;
    }
    const QFont caption = font(UnitPoints, true);
    const QString captionText = label.promotion ? u"행사가 "_s : QString();
    const QString priceText = WonText(*shown);
    QFont price = font(PricePoints, true);
    // The unit reserves its own width, capped at 40% of the area. The price gets what is left
    // after that, the gap and the caption. For example, with 30 mm of room and a price 40 mm wide,
    // the font becomes 15 × 30 / 40 = 11.25 pt.
    const double unitWanted =
        unitText.isEmpty() ? 0 : std::min(textWidth(unit, unitText), area.width() * MaxUnitShare);
    const double room = area.width() - unitWanted - UnitGap - textWidth(caption, captionText);
    if (const double wanted = textWidth(price, priceText); wanted > room)
        price.setPointSizeF(PricePoints * room / wanted);
    const double priceWidth = drawText(price, priceText, area.right(), baseline, true);
    const double captionWidth =
        drawText(caption, captionText, area.right() - priceWidth, baseline, true);
    // Uses the widths actually drawn, so a short price leaves the unit more than the share it
    // reserved.
    const double unitRoom = area.width() - priceWidth - captionWidth - UnitGap;
    drawText(unit, elided(unitText, unit, unitRoom), area.left(), baseline);
}

void LabelPainter::drawSymbol(const BarcodeDrawing& symbol, const QRectF& area) {
    // Centres the symbol across the band and sets its bottom on the band's bottom; the symbol's
    // coordinates are relative to its own top-left corner and are moved by this origin.
    const QPointF origin(area.center().x() - symbol.size.width() / 2,
                         area.bottom() - symbol.size.height());
    for (const QRectF& bar : symbol.bars)
        painter_.fillRect(dots(bar.translated(origin)), Qt::black);
    for (const BarcodeDrawing::Text& text : symbol.texts) {
        QFont digits(family_);
        // The pixel size is given in dots and kept at least 1. When the text is wider than its
        // limit, the size is scaled by the ratio of the limit to the measured width.
        digits.setPixelSize(qMax(1, qRound(dots(text.size))));
        if (text.width > 0) {
            const double width = textWidth(digits, text.text);
            if (width > text.width)
                digits.setPixelSize(qMax(1, qRound(dots(text.size * text.width / width))));
        }
        // Measured again because rounding to whole pixels changes the width the alignment needs.
        const double width = textWidth(digits, text.text);
        const double x = origin.x() + text.baseline.x();
        const double left = text.align == 1 ? x : text.align == 2 ? x - width : x - width / 2;
        drawText(digits, text.text, left, origin.y() + text.baseline.y());
    }
}

void LabelPainter::drawCodeOnly(const QString& storedCode, const QRectF& area) {
    const QFont codeFont = font(10, true);
    const QFont small = font(SmallPoints);
    const QString code = LabelCodeText(storedCode);
    const double codeWidth = textWidth(codeFont, code);
    const double baseline = area.center().y();
    // Elided in the middle so both ends of a long code stay readable; LabelCodeText has already
    // turned control characters into "?".
    const QString elided = codeWidth <= area.width()
                               ? code
                               : QFontMetricsF(codeFont, painter_.device())
                                     .elidedText(code, Qt::ElideMiddle, dots(area.width()));
    drawText(codeFont, elided, area.center().x() - textWidth(codeFont, elided) / 2, baseline);
    const QString note = u"바코드로 인쇄할 수 없는 코드"_s;
    // The note sits one small-font line plus 0.5 mm below the code, which is centred on the band's
    // middle.
    drawText(small, note, area.center().x() - textWidth(small, note) / 2,
             baseline + lineHeight(small) + 0.5);
}

} // namespace mvpda::server::labels
