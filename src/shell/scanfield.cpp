#include "scanfield.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace mvpda {

namespace {

class SelectOnReturn : public QObject {
public:
    explicit SelectOnReturn(QLineEdit* edit) : QObject(edit), edit_(edit) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
            // A tap places the caret where the operator wants it.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
                edit_->selectAll();
            break;
        case QEvent::KeyRelease: {
            // The screen has handled the Enter by now; its press went to the screen first.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
                edit_->window()->focusWidget() == edit_)
                edit_->selectAll();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit* edit_;
};

} // namespace

void MarkScanField(QLineEdit* edit) {
    edit->installEventFilter(new SelectOnReturn(edit));
}

void FocusForNextScan(QLineEdit* field) {
    field->setFocus();
    field->selectAll();
}

} // namespace mvpda
