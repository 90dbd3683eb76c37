#pragma once

#include <QDialog>
#include <QTimer>

#include <memory>

namespace Ui {
class TFrmMain;
}

namespace mvpda {

class Terminal;

// The main menu. It lives for the whole run, starts the terminal it presents and opens the work
// screens of the current mode.
class TFrmMain : public QDialog {
    Q_OBJECT

public:
    enum class Start { Running, AlreadyRunning, Failed };

    TFrmMain(Terminal& terminal, const QString& deviceRoot, QWidget* parent = nullptr);
    ~TFrmMain() override;

    Start startResult() const { return start_; }
    // Why the start failed, or what the operator must know although it succeeded.
    QString startMessage() const { return startMessage_; }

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
    void showWorkMode();
    void TimerPcTimer();
    void showClockAndBattery();

    Terminal& terminal_;
    std::unique_ptr<Ui::TFrmMain> ui;
    Start start_ = Start::Running;
    QString startMessage_;
    bool endConfirmed_ = false;
};

} // namespace mvpda
