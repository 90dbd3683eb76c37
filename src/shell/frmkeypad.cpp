/*
 * Number pad. Prepare sets the title, shows the old value and clears the entry, and is called
 * before each showing, since the form is reused. The digit and "00" buttons hand the key held in
 * their Tag to PressKey. OK accepts only a number the screens can calculate with, leaving it in
 * KeypadValue with DialogConfirmed set; every other way out clears DialogConfirmed.
 */
#include "frmkeypad.h"

#include "ui_frmkeypad.h"

#include "caretatend.h"
#include "core/fixed.h"
#include "core/sharedstate.h"
#include "core/text.h"
#include "dialogs.h"
#include "forms.h"
#include "keys.h"

#include <QKeyEvent>

namespace mvpda {

TFrmKeypad::TFrmKeypad(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmKeypad>()) {
    ui->setupUi(this);
    CloseOnEscape();
    for (QToolButton* key : {ui->b_0, ui->b_1, ui->b_2, ui->b_3, ui->b_4, ui->b_5, ui->b_6, ui->b_7,
                             ui->b_8, ui->b_9, ui->b_00})
        connect(key, &QToolButton::clicked, this, [key] { PressKey(TagOf(key)); });
    // The backspace button clears the whole entry, not one character.
    connect(ui->b_bs, &QToolButton::clicked, ui->e_new, &QLineEdit::clear);
    connect(ui->b_ok, &QToolButton::clicked, this, &TFrmKeypad::b_okClick);
    connect(ui->b_close, &QToolButton::clicked, this, &TFrmKeypad::reject);
    MoveCaretToEndOnEnter(ui->e_new);
}

TFrmKeypad::~TFrmKeypad() = default;

void TFrmKeypad::Prepare(const QString& caption, const QString& oldValue) {
    ui->L_title->setText(QStringLiteral("[ ") + caption + QStringLiteral(" ]"));
    ui->e_old->setText(oldValue);
    ui->e_new->clear();
}

void TFrmKeypad::FormShow() {
    ui->e_new->setFocus();
}

void TFrmKeypad::b_okClick() {
    const QString entry = ui->e_new->text();
    // OK on an empty entry does nothing and shows no message; the pad stays open.
    if (entry.isEmpty())
        return;
    // IsNumeric alone lets "1.2.3" or a lone "-" through; the screens need a number they can
    // calculate with.
    if (IsNumeric(entry) && StrToNum(entry)) {
        shared().KeypadValue = entry;
        shared().DialogConfirmed = true;
        accept();
        return;
    }
    ShowMsg(QStringLiteral("숫자를 입력하세요"), false);
    // The focus goes back to the entry so the operator can correct it straight away.
    ui->e_new->setFocus();
}

void TFrmKeypad::reject() {
    shared().DialogConfirmed = false;
    TForm::reject();
}

} // namespace mvpda
