#pragma once

#include <QString>

class QLabel;
class QLineEdit;

namespace mvpda {

// Shows a text in a read-only field or a label of a fixed width. A text too wide for it ends in
// "…", so that the cut is seen, and the whole text is the control's tool tip.
void ShowFitted(QLineEdit* edit, const QString& text);
void ShowFitted(QLabel* label, const QString& text);

} // namespace mvpda
