#pragma once

#include <QStyledItemDelegate>

namespace mvpda {

// Draws each line of a cell's text (lines separated by '\n') below the last, 3 pixels inside
// the cell, and asks for room for all of them and for the widest line.
class LinesDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace mvpda
