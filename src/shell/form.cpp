#include "form.h"

#include <QKeyEvent>

namespace mvpda {

TForm::TForm(QWidget* parent) : QDialog(parent) {}

bool TForm::FormKeyDown(QKeyEvent*) {
    return false;
}

void TForm::watchControls() {
    for (QWidget* control : findChildren<QWidget*>()) {
        control->removeEventFilter(this);
        control->installEventFilter(this);
    }
}

void TForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    watchControls();
    FormShow();
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        previewed_ = key;
        if (FormKeyDown(key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm::keyPressEvent(QKeyEvent* event) {
    // A key the focused control did not take comes back here; the form has seen it already.
    const bool seen = event == previewed_;
    previewed_ = nullptr;
    if (!seen && FormKeyDown(event))
        return;
    if (event->key() == Qt::Key_Escape)
        return; // Escape closes only the screens whose FormKeyDown says so
    QDialog::keyPressEvent(event);
}

void TForm::done(int result) {
    FormClose();
    QDialog::done(result);
}

} // namespace mvpda
