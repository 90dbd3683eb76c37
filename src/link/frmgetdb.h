/*
 * Declares the master-download screen. It is both a TForm and the DownloadView that the terminal's
 * download reports to while the screen exists. The b_ handlers are connected to its buttons, and
 * the DownloadView overrides are called by the download.
 */
#pragma once

#include "link/net/download.h"
#include "shell/form.h"

#include <memory>

namespace Ui {
class TFrmGetDb;
}

namespace mvpda {

// Asks the PC for the chosen masters and shows how they arrive.
class TFrmGetDb : public TForm, public DownloadView {
    Q_OBJECT

public:
    explicit TFrmGetDb(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmGetDb() override;

    void b_okClick();
    void b_closeClick();

    void setRequestEnabled(bool enabled) override;
    void showStart(const QString& title, int total) override;
    void showProgress(int count) override;
    void showLine(const QString& line) override;
    void showDone(const catalogue::Download& master) override;

protected:
    void FormShow() override;
    void FormClose() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void saveChoices();
    QWidget* marker(const QString& name) const;

    std::unique_ptr<Ui::TFrmGetDb> ui;
};

} // namespace mvpda
