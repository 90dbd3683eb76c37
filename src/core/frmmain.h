#pragma once

#include "core/base/database.h"

#include <QDialog>
#include <QLockFile>
#include <QTimer>

#include <memory>

namespace Ui {
class TFrmMain;
}

namespace mvpda {

// The main menu. It lives for the whole run and owns the database connection and the timers
// of the link to the PC.
class TFrmMain : public QDialog {
    Q_OBJECT

public:
    enum class Start { Running, AlreadyRunning, Failed };

    explicit TFrmMain(const QString& deviceRoot, QWidget* parent = nullptr);
    ~TFrmMain() override;

    Start startResult() const { return start_; }
    QString startError() const { return startError_; }

    Database Database1;
    QTimer TimerPc;
    QTimer TimerQue;

protected:
    void reject() override; // Escape does not close the main menu

private:
    void FormCreate(const QString& deviceRoot);
    void TimerPcTimer();

    std::unique_ptr<Ui::TFrmMain> ui;
    std::unique_ptr<QLockFile> instanceLock_;
    Start start_ = Start::Running;
    QString startError_;
};

} // namespace mvpda
