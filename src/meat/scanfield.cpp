/*
 * Focuses the field first, then selects all its text.
 */
#include "scanfield.h"

#include <QLineEdit>

namespace mvpda {

void FocusForNextScan(QLineEdit* field) {
    field->setFocus();
    field->selectAll();
}

} // namespace mvpda
