#pragma once

class QAbstractButton;

namespace mvpda {

class TForm;

// The keypad of a label button: the edit named after the label ("b_buy_cnt" → "e_buy_cnt")
// starts the pad with its number; once confirmed it takes the result, gets the focus with its
// text selected and Enter is pressed, so that the edit's step of the entry runs. An edit whose
// text is no number is refused with "숫자를 입력하세요" (a code field starts the pad from its text
// as it is instead), a result longer than the edit takes with a notice.
enum class KeypadField { Number, Code };
void KeyPad_(TForm* form, QAbstractButton* label, KeypadField field = KeypadField::Number);

} // namespace mvpda
