/*
 * Creates the three common dialogs once per terminal in CreateCommonDialogs and reaches them
 * through accessors that stop the program when used before creation. ShowMsg and InputByKeypad
 * reset DialogConfirmed, show the form and return the flag, so the dialog's own buttons decide the
 * result. ShowWait either shows the notice with its text for a delay or closes it.
 */
#include "dialogs.h"

#include "core/wait.h"
#include "forms.h"
#include "frmkeypad.h"
#include "frmmsg.h"
#include "frmwait.h"
#include "terminal/terminal.h"

namespace mvpda {

namespace {
// Plain pointers: the dialogs must go before the application object, never at static exit.
TFrmMsg* msg = nullptr;
TFrmKeypad* keypad = nullptr;
TFrmWait* notice = nullptr;

// qFatal ends the program, so callers never get a null dialog.
template <class T> T* created(T* dialog) {
    if (!dialog)
        qFatal("the common dialogs are used before CreateCommonDialogs");
    return dialog;
}

} // namespace

void CreateCommonDialogs(Terminal& terminal) {
    // Creating again first deletes the previous set, so repeated calls never leave two.
    DestroyCommonDialogs();
    msg = new TFrmMsg(terminal);
    keypad = new TFrmKeypad(terminal);
    notice = new TFrmWait(terminal);
}

void DestroyCommonDialogs() {
    delete notice;
    delete keypad;
    delete msg;
    // The pointers are nulled so any later use stops at the accessor's check.
    notice = nullptr;
    keypad = nullptr;
    msg = nullptr;
}

TFrmMsg* FrmMsg() {
    return created(msg);
}

TFrmKeypad* FrmKeypad() {
    return created(keypad);
}

TFrmWait* FrmWait() {
    return created(notice);
}

bool ShowMsg(const QString& text, bool question) {
    SharedState& shared = FrmMsg()->terminal().shared();
    // The flag is reset before showing, so a dialog closed without confirming returns false.
    shared.DialogConfirmed = false;
    FrmMsg()->Prepare(text, question);
    ShowForm(FrmMsg());
    return shared.DialogConfirmed;
}

bool InputByKeypad(const QString& caption, const QString& oldValue) {
    SharedState& shared = FrmKeypad()->terminal().shared();
    // KeypadValue is cleared so a cancelled pad leaves no earlier value behind.
    shared.KeypadValue.clear();
    shared.DialogConfirmed = false;
    FrmKeypad()->Prepare(caption, oldValue);
    ShowForm(FrmKeypad());
    return shared.DialogConfirmed;
}

void ShowWait(const QString& text, bool close, int ms) {
    TFrmWait* form = FrmWait();
    // Closing ignores the text and the delay.
    if (close) {
        form->close();
        return;
    }
    LayoutForm(form, form->terminal());
    form->SetText(text);
    form->show();
    Delay(ms);
}

} // namespace mvpda
