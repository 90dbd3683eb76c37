/*
 * Draws multi-line cell text itself. paint lets the style draw the background, selection and focus
 * with the text removed, then draws each '\n'-separated line in its own row. sizeHint reports room
 * for those lines plus margins.
 */
#include "linesdelegate.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace mvpda {

namespace {

// The item's own text: the text the style hands a delegate has its line breaks replaced.
QStringList linesOf(const QModelIndex& index) {
    // Text without a break gives one line, and empty text gives one empty line, so sizeHint still
    // counts one line's height.
    return index.data(Qt::DisplayRole).toString().split(u'\n');
}

} // namespace

void LinesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    // Without this the style would also draw the flattened text underneath the lines.
    cell.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    painter->save();
    painter->setFont(cell.font);
    // A selected cell uses HighlightedText so that its lines stay readable on the highlight.
    painter->setPen(cell.palette.color(
        cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect inner = cell.rect.adjusted(3, 3, -3, -3);
    const int lineHeight = QFontMetrics(cell.font).height();
    const QStringList lines = linesOf(index);
    for (int i = 0; i < lines.size(); ++i)
        painter->drawText(
            QRect(inner.left(), inner.top() + i * lineHeight, inner.width(), lineHeight),
            Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    painter->restore();
}

QSize LinesDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const QFontMetrics metrics(cell.font);
    int widest = 0;
    // 6 covers the top and bottom margins, and each line adds the font height plus 2. For example,
    // two lines with a font height of 15 give 6 + 17 + 17 = 40.
    int height = 6;
    for (const QString& line : linesOf(index)) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
        height += metrics.height() + 2;
    }
    return {widest + 12, height};
}

} // namespace mvpda
