#pragma once

#include <QString>

namespace mvpda {

class Terminal;
class TFrmMsg;
class TFrmKeypad;
class TFrmWait;

// The message box, the number pad and the wait notice live from the program's start (after the
// main form) to its end, working for the one terminal.
void CreateCommonDialogs(Terminal& terminal);
// Call before the application object goes away.
void DestroyCommonDialogs();
TFrmMsg* FrmMsg();
TFrmKeypad* FrmKeypad();
TFrmWait* FrmWait();

// Shows the text (lines broken by CR LF) as a question ("확인" and "취소") or a notice ("확인"
// alone). True when the operator confirmed.
bool ShowMsg(const QString& text, bool question);
// Asks for a number on the pad under the title "[ caption ]". True when confirmed; the number
// is then in KeypadValue of the shared state.
bool InputByKeypad(const QString& caption, const QString& oldValue);
// Shows the wait notice with the text and keeps handling events for `ms` milliseconds; the
// notice stays up until it is closed with `close` true (or by its button).
void ShowWait(const QString& text, bool close, int ms);

} // namespace mvpda
