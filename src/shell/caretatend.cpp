/*
 * Installs a filter on the edit, parented to it so it is deleted with the edit, that queues a move
 * of the caret to the end on every focus-in.
 */
#include "caretatend.h"

#include <QEvent>
#include <QLineEdit>

namespace mvpda {

namespace {

class CaretAtEnd : public QObject {
public:
    explicit CaretAtEnd(QLineEdit* edit) : QObject(edit), edit_(edit) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(
                edit_, [edit = edit_] { edit->end(false); }, Qt::QueuedConnection);
        // Returning false lets the focus event still reach the edit.
        return false;
    }

private:
    QLineEdit* edit_;
};

} // namespace

void MoveCaretToEndOnEnter(QLineEdit* edit) {
    edit->installEventFilter(new CaretAtEnd(edit));
}

} // namespace mvpda
