#include "numberfield.h"

#include "core/fixed.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace mvpda {

bool IsFocusMoveInScreen(const QEvent* event) {
    return (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
           static_cast<const QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason;
}

void SelectOnEntry(QLineEdit* edit, bool numberField) {
    if (numberField && !edit->text().trimmed().isEmpty())
        if (const std::optional<QString> plain = NormalizeNum(edit->text()))
            edit->setText(*plain);
    // Queued, so that a tap placing the caret does not undo the selection. The focus may have
    // moved on meanwhile; a selection left behind would stay painted.
    QMetaObject::invokeMethod(
        edit,
        [edit] {
            if (edit->hasFocus())
                edit->setSelection(int(edit->text().size()), -int(edit->text().size()));
        },
        Qt::QueuedConnection);
}

} // namespace mvpda
