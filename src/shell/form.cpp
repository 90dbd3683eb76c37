/*
 * Gives each screen the first look at keys pressed in any of its controls, through event filters
 * installed on every show, and reaches the terminal's settings, shared state, database and link. A
 * key press goes to FormKeyDown once from eventFilter; when it is not handled and the focused
 * control passes it back, keyPressEvent recognises it by previewed_ and does not run FormKeyDown a
 * second time. done runs FormClose before the dialog closes.
 */
#include "form.h"

#include "terminal/terminal.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace mvpda {

TForm::TForm(Terminal& terminal, QWidget* parent) : QDialog(parent), terminal_(terminal) {}

const SettingsRecord& TForm::settings() const {
    return terminal_.settings();
}

SharedState& TForm::shared() const {
    return terminal_.shared();
}

Database& TForm::database() const {
    return terminal_.database();
}

PcLink& TForm::link() const {
    return terminal_.link();
}

void TForm::CloseOnEscape(std::function<void()> close) {
    closesOnEscape_ = true;
    close_ = std::move(close);
}

void TForm::SearchOnEnter(QLineEdit* edit, std::function<void()> search) {
    searchEdit_ = edit;
    search_ = std::move(search);
}

bool TForm::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        if (!closesOnEscape_)
            return false;
        if (close_)
            close_();
        else
            reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter only searches while that edit has the focus; otherwise false lets the key go on to
        // the control.
        if (!searchEdit_ || focusWidget() != searchEdit_)
            return false;
        search_();
        return true;
    default:
        return false;
    }
}

void TForm::watchControls() {
    // findChildren searches recursively, so controls inside frames and panels are watched as well.
    for (QWidget* control : findChildren<QWidget*>()) {
        // Removing before installing leaves one filter per control when a form is shown again,
        // while controls added since the last show are picked up.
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
        // Remembered so that keyPressEvent can tell this same event when the focused control hands
        // it back.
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
    // A key sent to the form itself, never previewed, gets its one pass through FormKeyDown here.
    if (!seen && FormKeyDown(event))
        return;
    if (event->key() == Qt::Key_Escape)
        return; // Escape closes only the screens that ask for it
    QDialog::keyPressEvent(event);
}

void TForm::done(int result) {
    // Accept, reject and Escape all end in done, so FormClose runs on every way out.
    FormClose();
    QDialog::done(result);
}

} // namespace mvpda
