#pragma once

#include <QStyledItemDelegate>

class QFontMetrics;

namespace mvpda {

// Draws a code too wide for its cell from where it parts from the codes on the lines above and
// below it, with "…" for what is left out, so that lines of labels sharing their start (one
// product's GS1 labels) show what tells them apart, such as the weight; near its end it shows
// the end. A code that fits is drawn whole. The item keeps the whole code.
class PartingCodeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text drawn for the code at `index` in `width` pixels of `metrics`.
    static QString ShownCode(const QModelIndex& index, const QFontMetrics& metrics, int width);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace mvpda
