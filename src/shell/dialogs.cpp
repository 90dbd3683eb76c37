#include "dialogs.h"

#include "core/globals.h"
#include "core/wait.h"
#include "forms.h"
#include "frmkeypad.h"
#include "frmmsg.h"
#include "frmwait.h"

namespace mvpda {

namespace {
// Plain pointers: the dialogs must go before the application object, never at static exit.
TFrmMsg* msg = nullptr;
TFrmKeypad* keypad = nullptr;
TFrmWait* notice = nullptr;

} // namespace

void CreateCommonDialogs() {
    FrmMsg();
    FrmKeypad();
    FrmWait();
}

void DestroyCommonDialogs() {
    delete notice;
    delete keypad;
    delete msg;
    notice = nullptr;
    keypad = nullptr;
    msg = nullptr;
}

TFrmMsg* FrmMsg() {
    if (!msg)
        msg = new TFrmMsg;
    return msg;
}

TFrmKeypad* FrmKeypad() {
    if (!keypad)
        keypad = new TFrmKeypad;
    return keypad;
}

TFrmWait* FrmWait() {
    if (!notice)
        notice = new TFrmWait;
    return notice;
}

bool ShowMsg(const QString& text, bool question) {
    DialogConfirmed = false;
    FrmMsg()->Prepare(text, question);
    ShowForm(FrmMsg());
    return DialogConfirmed;
}

bool InputByKeypad(const QString& caption, const QString& oldValue) {
    KeypadValue.clear();
    DialogConfirmed = false;
    FrmKeypad()->Prepare(caption, oldValue);
    ShowForm(FrmKeypad());
    return DialogConfirmed;
}

void ShowWait(const QString& text, bool close, int ms) {
    TFrmWait* form = FrmWait();
    if (close) {
        form->close();
        return;
    }
    LayoutForm(form);
    form->SetText(text);
    form->show();
    Delay(ms);
}

} // namespace mvpda
