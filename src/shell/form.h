#pragma once

#include <QDialog>

#include <functional>

class QKeyEvent;
class QLineEdit;

namespace mvpda {

class Database;
class PcLink;
class Terminal;
struct SettingsRecord;
struct SharedState;

// Base of every screen. The form sees each key of its controls before they do (as the
// handheld's forms do), shows and closes through overridable steps, and is closed by Escape only
// when it asks for that. It is given the terminal it works for.
class TForm : public QDialog {
    Q_OBJECT

public:
    explicit TForm(Terminal& terminal, QWidget* parent = nullptr);

    Terminal& terminal() const { return terminal_; }

protected:
    const SettingsRecord& settings() const;
    SharedState& shared() const;
    Database& database() const;
    PcLink& link() const;

    // Escape closes the screen through `close`, or a plain reject when none is given.
    void CloseOnEscape(std::function<void()> close = {});
    // Enter in `edit` runs `search` instead of reaching the edit.
    void SearchOnEnter(QLineEdit* edit, std::function<void()> search);

    // Return true when the key is handled; the focused control then does not see it. Handles
    // what CloseOnEscape and SearchOnEnter asked for.
    virtual bool FormKeyDown(QKeyEvent* event);
    virtual void FormShow() {}
    virtual void FormClose() {}

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void watchControls();

    Terminal& terminal_;
    const QKeyEvent* previewed_ = nullptr;
    bool closesOnEscape_ = false;
    std::function<void()> close_;
    QLineEdit* searchEdit_ = nullptr;
    std::function<void()> search_;
};

} // namespace mvpda
