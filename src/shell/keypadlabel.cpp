#include "keypadlabel.h"

#include "core/fixed.h"
#include "core/sharedstate.h"
#include "dialogs.h"
#include "form.h"
#include "keys.h"
#include "terminal/terminal.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace mvpda {

void KeyPad_(TForm* form, QAbstractButton* label, KeypadField field) {
    auto* edit = form->findChild<QLineEdit*>(QStringLiteral("e_") + label->objectName().mid(2));
    if (!edit)
        return;
    std::optional<QString> start = NormalizeNum(edit->text());
    if (!start && field == KeypadField::Code)
        start = edit->text();
    if (!start) {
        ShowMsg(QStringLiteral("숫자를 입력하세요"), false);
        return;
    }
    if (!InputByKeypad(label->text(), *start))
        return;
    const QString value = form->terminal().shared().KeypadValue;
    // The edit would cut a longer number short and so change it.
    if (value.size() > edit->maxLength()) {
        ShowMsg(QString::number(edit->maxLength()) + QStringLiteral("자리까지 입력할 수 있습니다"),
                false);
        return;
    }
    edit->setText(value);
    edit->setFocus();
    edit->selectAll();
    // The edit's own Enter records the value. A pressed key would go to whichever control has
    // the focus when it is delivered, and while the screen is being activated again that may
    // be none.
    PressKeyIn(edit, VK_RETURN);
}

} // namespace mvpda
