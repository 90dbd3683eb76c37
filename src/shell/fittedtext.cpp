/*
 * Cuts a text to the room a line edit or a label really has for it and shows the result, with the
 * whole text as tool tip only when it had to be cut. Each overload works out the usable width from
 * its own control's geometry and margins, then shares fitted for the eliding and setWholeTextAsTip
 * for the tip.
 */
#include "fittedtext.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace mvpda {

namespace {

// QLineEdit keeps this much space beside its text, inside its contents.
constexpr int LineEditTextMargin = 2;

// A text that fits is returned unchanged; a negative width, from a control narrower than its
// margins, is clamped to zero before eliding.
QString fitted(const QFontMetrics& metrics, const QString& text, int width) {
    return metrics.horizontalAdvance(text) <= width
               ? text
               : metrics.elidedText(text, Qt::ElideRight, std::max(width, 0));
}

void setWholeTextAsTip(QWidget* control, const QString& text, const QString& shown) {
    // The empty tip also clears a tip left behind by an earlier, longer text.
    control->setToolTip(shown == text ? QString() : text);
}

} // namespace

void ShowFitted(QLineEdit* edit, const QString& text) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    // For example, contents 200 pixels wide with no text margins leave 200 - 0 - 0 - 4 = 196 for
    // the text.
    const int width = contents.width() - margins.left() - margins.right() - 2 * LineEditTextMargin;
    const QString shown = fitted(edit->fontMetrics(), text, width);
    edit->setText(shown);
    // With the caret at 0 the start of the text shows instead of its scrolled end.
    edit->setCursorPosition(0);
    setWholeTextAsTip(edit, text, shown);
}

void ShowFitted(QLabel* label, const QString& text) {
    const int width = label->contentsRect().width() - 2 * label->margin() - label->indent();
    const QString shown = fitted(label->fontMetrics(), text, width);
    label->setText(shown);
    setWholeTextAsTip(label, text, shown);
}

} // namespace mvpda
