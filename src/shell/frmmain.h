#pragma once

#include "core/database.h"
#include "link/net/download.h"
#include "link/net/pclink.h"

#include <QDialog>
#include <QLockFile>
#include <QTimer>

#include <memory>

namespace Ui {
class TFrmMain;
}

namespace mvpda {

// The main menu. It lives for the whole run and owns the database connection and the link to
// the PC.
class TFrmMain : public QDialog {
    Q_OBJECT

public:
    enum class Start { Running, AlreadyRunning, Failed };

    explicit TFrmMain(const QString& deviceRoot, QWidget* parent = nullptr);
    ~TFrmMain() override;

    Start startResult() const { return start_; }
    QString startError() const { return startError_; }

    Database Database1;
    PcLink MyLink;
    MasterDownload MyDownload;
    QTimer TimerPc; // clock, battery and reconnecting once a second

    void b_saleClick();
    void b_buyClick();
    void b_stockClick();
    void b_eventClick();
    void b_web_buyClick();
    void b_pcClick();
    void b_selectClick();
    void b_configClick();
    void p_networkClick();
    void b_closeClick();

protected:
    void reject() override; // Escape does not close the main menu
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate(const QString& deviceRoot);
    void connectButtons();
    void TimerPcTimer();
    bool endConfirmed_ = false;

    std::unique_ptr<Ui::TFrmMain> ui;
    std::unique_ptr<QLockFile> instanceLock_;
    Start start_ = Start::Running;
    QString startError_;
};

} // namespace mvpda
