#pragma once

class QLineEdit;

namespace mvpda {

// Puts the caret behind the last character whenever the edit gets the focus, so that the
// number pads append to the value. A tap on the edit counts too: the caret goes to the end
// after the tap has placed it under the finger.
void MoveCaretToEndOnEnter(QLineEdit* edit);

} // namespace mvpda
