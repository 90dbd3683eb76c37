/*
 * ShownCode chooses the text for a code too wide for its cell, and initStyleOption puts it into
 * the style option with the width the cell leaves. Only the drawn text changes, never the model's
 * data.
 */
#include "partingcodedelegate.h"

#include <QApplication>
#include <QFontMetrics>

#include <algorithm>

namespace mvpda {

namespace {

const QString Ellipsis(QChar(0x2026));

qsizetype commonStart(const QString& a, const QString& b) {
    // Both ranges are given, so mismatch stops at the shorter string. For "ABC12" and "ABD" the
    // result is 2.
    const auto parting = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return parting.first - a.begin();
}

} // namespace

QString PartingCodeDelegate::ShownCode(const QModelIndex& index, const QFontMetrics& metrics,
                                       int width) {
    const QString code = index.data(Qt::DisplayRole).toString();
    if (metrics.horizontalAdvance(code) <= width)
        return code;
    qsizetype shared = 0;
    // Both the row above and the row below are compared; missing rows are skipped, and the longer
    // shared start wins.
    for (const int step : {-1, 1})
        if (const QModelIndex next = index.siblingAtRow(index.row() + step); next.isValid())
            shared = std::max(shared, commonStart(code, next.data(Qt::DisplayRole).toString()));
    if (shared == 0)
        return metrics.elidedText(code, Qt::ElideRight, width);
    const QString end = metrics.elidedText(code, Qt::ElideLeft, width);
    // This is where the left-elided text's visible part starts in the code. For a 30-character
    // code elided to "…" plus 12 characters, endStart is 30 − 12 = 18.
    const qsizetype endStart = code.size() - (end.size() - Ellipsis.size());
    // When the code parts from its neighbours at or after that point, the end already shows the
    // difference.
    if (shared >= endStart)
        return end;
    // Otherwise the shared start is replaced by "…", and the right side is cut if the text is
    // still too wide.
    return metrics.elidedText(Ellipsis + code.mid(shared), Qt::ElideRight, width);
}

void PartingCodeDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QWidget* widget = option->widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The room the style leaves for the text of a cell.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    option->text = ShownCode(index, option->fontMetrics, option->rect.width() - 2 * margin);
}

} // namespace mvpda
