#pragma once

#include "server/data/labelrequests.h"

#include <QFont>
#include <QRectF>
#include <QStringList>

class QPainter;

namespace mvpda::server::labels {

struct BarcodeDrawing;

// Draws shelf labels on a painter whose device counts dots (a PDF writer), positions given in
// millimetres on the page.
class LabelPainter {
public:
    // `family` must hold the Korean glyphs of the item names.
    LabelPainter(QPainter& painter, QString family);

    // Draws one label into `rect`; returns a note for each thing it could not print: a symbol
    // (the label shows the code as text instead) or a price (the label shows PriceErrorMark).
    QStringList draw(const ShelfLabel& label, const QRectF& rect);

private:
    QFont font(double points, bool bold = false) const;
    double dots(double millimetres) const { return millimetres * dotsPerMm_; }
    QRectF dots(const QRectF& millimetres) const;
    double lineHeight(const QFont& font) const;
    double textWidth(const QFont& font, const QString& text) const;
    // The text broken into at most `maxLines` lines of `width`, the last one elided.
    QStringList wrapped(const QString& text, const QFont& font, double width, int maxLines) const;
    // The text cut short with "…" to fit `width`.
    QString elided(const QString& text, const QFont& font, double width) const;
    // Draws a line of text whose baseline is at `baseline`, from `x` on or, with `fromRight`,
    // ending at `x`; returns its width.
    double drawText(const QFont& font, const QString& text, double x, double baseline,
                    bool fromRight = false);

    void drawName(const ShelfLabel& label, const QRectF& area);
    void drawPrices(const ShelfLabel& label, const QRectF& area);
    void drawPriceLine(const ShelfLabel& label, const QRectF& area, double baseline);
    void drawSymbol(const BarcodeDrawing& symbol, const QRectF& area);
    void drawCodeOnly(const QString& code, const QRectF& area);

    QPainter& painter_;
    QString family_;
    double dotsPerMm_;
};

} // namespace mvpda::server::labels
