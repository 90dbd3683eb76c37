#pragma once

class QLineEdit;

namespace mvpda {

// A field the scanner types into. Whenever the cursor comes back to it other than by a tap (a
// screen's step, a dialog or a list closing), and when an Enter in it leaves the cursor there (a
// code too short, an item not found), its text is selected, so that the next scan replaces the
// code left in it instead of being appended to it.
void MarkScanField(QLineEdit* edit);
// Gives a scan field the focus with what it holds selected, at once.
void FocusForNextScan(QLineEdit* field);

} // namespace mvpda
