#pragma once

class QEvent;
class QLineEdit;

namespace mvpda {

// A field's focus coming or going by a move inside the screen; a dialog coming and going is none,
// so it does not edit the fields.
bool IsFocusMoveInScreen(const QEvent* event);

// On entering a field: a number field shows its plain number; the text is then selected, from
// the end back to the start so that a long text shows its start.
void SelectOnEntry(QLineEdit* edit, bool numberField);

} // namespace mvpda
