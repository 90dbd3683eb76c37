/*
 * Builds the main menu and runs its start-up in a fixed order. The configuration is prepared
 * first, then the single-instance lock is taken and the device folders are created. Only after
 * that is the database attached, the settings loaded and the schema upgraded. A failing step stops
 * the rest and leaves its outcome in start_, which the caller reads through startResult.
 */
#include "frmmain.h"

#include "ui_frmmain.h"

#include "core/base/appdb.h"
#include "core/base/applog.h"
#include "core/base/device.h"
#include "core/base/globals.h"
#include "core/base/paths.h"
#include "core/base/schema.h"
#include "core/base/startup.h"
#include "forms.h"
#include "keys.h"
#include "link/base/linkstate.h"
#include "loadsettings.h"
#include "workmode.h"

#include <QDate>
#include <QDateTime>

namespace mvpda {

namespace {
const QString ProgramVersion = QStringLiteral(MVPDA_VERSION);
}

TFrmMain::TFrmMain(const QString& deviceRoot, QWidget* parent)
    : QDialog(parent), Database1(QStringLiteral("Database1-%1").arg(quintptr(this)), &WriteLog),
      ui(std::make_unique<Ui::TFrmMain>()) {
    ui->setupUi(this);
    FormCreate(deviceRoot);
}

TFrmMain::~TFrmMain() {
    // Only a start that ran to the end called SetDatabase1(&Database1), so only then is that call
    // undone.
    if (start_ == Start::Running)
        SetDatabase1(nullptr);
    ShowTaskBar(true);
}

void TFrmMain::FormCreate(const QString& deviceRoot) {
    DevicePaths& paths = Paths();
    if (const auto error = PrepareConfig(deviceRoot, paths)) {
        start_ = Start::Failed;
        startError_ = error->message;
        return;
    }
    ui->L_title->setText(QStringLiteral("IP : ") + GetLocalIp());
    ui->L_ver->setText(QStringLiteral("Ver.") + ProgramVersion);
    Connected = false;
    PaintTitleBar(this);
    ShowTaskBar(false);
    if (IsAlreadyRunning(deviceRoot, QStringLiteral("mvPDA"), instanceLock_)) {
        start_ = Start::AlreadyRunning;
        return;
    }
    if (const auto error = CreateFolders(paths)) {
        start_ = Start::Failed;
        startError_ = error->message;
        return;
    }
    SetDatabase1(&Database1);
    LoadSettings();
    Today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    Database1.setFile(NativePath(paths.databaseFile));
    UpgradeDatabase(Database1);

    connect(&TimerPc, &QTimer::timeout, this, &TFrmMain::TimerPcTimer);
    TimerPc.setInterval(1000);
    TimerPc.start();
    TimerQue.setInterval(100);
    // Run once right away so the battery and clock show before the first tick, a second later.
    TimerPcTimer();

    LayoutForm(this);
}

void TFrmMain::TimerPcTimer() {
    ui->ProgressBar1->setValue(BatteryPercent());
    ui->e_time->setText(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")));
}

void TFrmMain::reject() {}

} // namespace mvpda
