#pragma once

#include <QDialog>

class QKeyEvent;

namespace mvpda {

// Base of every screen. The form sees each key of its controls before they do (as the
// handheld's forms do), shows and closes through overridable steps, and is closed by Escape only
// when its FormKeyDown says so.
class TForm : public QDialog {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

protected:
    // Return true when the key is handled; the focused control then does not see it.
    virtual bool FormKeyDown(QKeyEvent* event);
    virtual void FormShow() {}
    virtual void FormClose() {}

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void watchControls();
    const QKeyEvent* previewed_ = nullptr;
};

} // namespace mvpda
