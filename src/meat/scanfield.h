#pragma once

class QLineEdit;

namespace mvpda {

// Gives a scan field the focus with what it holds selected, so that the next scan replaces that
// text instead of being appended to it.
void FocusForNextScan(QLineEdit* field);

} // namespace mvpda
