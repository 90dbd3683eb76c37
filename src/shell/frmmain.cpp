#include "frmmain.h"

#include "ui_frmmain.h"

#include "core/appdb.h"
#include "core/applog.h"
#include "core/device.h"
#include "core/globals.h"
#include "core/paths.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/startup.h"
#include "dialogs.h"
#include "forms.h"
#include "frmconfig.h"
#include "keys.h"
#include "link/base/linkstate.h"
#include "loadsettings.h"
#include "screens.h"
#include "workmode.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QToolButton>

namespace mvpda {

namespace {
const QString ProgramVersion = QStringLiteral(MVPDA_VERSION);
}

TFrmMain::TFrmMain(const QString& deviceRoot, QWidget* parent)
    : QDialog(parent), Database1(QStringLiteral("Database1-%1").arg(quintptr(this)), &WriteLog),
      MyLink(Database1), MyDownload(Database1), ui(std::make_unique<Ui::TFrmMain>()) {
    ui->setupUi(this);
    FormCreate(deviceRoot);
}

TFrmMain::~TFrmMain() {
    if (start_ == Start::Running) {
        SetLink(nullptr);
        SetDownload(nullptr);
        SetDatabase1(nullptr);
    }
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
    SetLink(&MyLink);
    SetDownload(&MyDownload);
    MyLink.setDownloadHandler([this](const Frame& frame) { return MyDownload.HandleFrame(frame); });
    LoadSettings();
    Today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    Database1.setFile(NativePath(paths.databaseFile));
    UpgradeDatabase(Database1);

    connect(&MyLink, &PcLink::connectionChanged, this, &PaintAllTitleBars);
    connect(&TimerPc, &QTimer::timeout, this, &TFrmMain::TimerPcTimer);
    TimerPc.setInterval(1000);
    TimerPc.start();
    MyLink.TimerQue.start();
    TimerPcTimer();

    LayoutForm(this);
    connectButtons();
}

void TFrmMain::connectButtons() {
    connect(ui->b_sale, &QToolButton::clicked, this, &TFrmMain::b_saleClick);
    connect(ui->b_buy, &QToolButton::clicked, this, &TFrmMain::b_buyClick);
    connect(ui->b_stock, &QToolButton::clicked, this, &TFrmMain::b_stockClick);
    connect(ui->b_event, &QToolButton::clicked, this, &TFrmMain::b_eventClick);
    connect(ui->b_web_buy, &QToolButton::clicked, this, &TFrmMain::b_web_buyClick);
    connect(ui->b_pc, &QToolButton::clicked, this, &TFrmMain::b_pcClick);
    connect(ui->b_select, &QToolButton::clicked, this, &TFrmMain::b_selectClick);
    connect(ui->b_config, &QToolButton::clicked, this, &TFrmMain::b_configClick);
    connect(ui->p_network, &QToolButton::clicked, this, &TFrmMain::p_networkClick);
    connect(ui->b_close, &QToolButton::clicked, this, &TFrmMain::b_closeClick);
}

void TFrmMain::b_saleClick() {
    OpenScreen(Settings.ex_bar_fg ? QStringLiteral("FrmCo_sale_ex") : QStringLiteral("FrmSale"));
}

void TFrmMain::b_buyClick() {
    OpenScreen(Settings.mart_fg ? QStringLiteral("FrmBuy") : QStringLiteral("FrmDs_Buy"));
}

void TFrmMain::b_stockClick() {
    if (Settings.mart_fg)
        OpenScreen(QStringLiteral("FrmStock"));
    else
        OpenScreen(Settings.ex_bar_fg ? QStringLiteral("FrmCo_stock_ex")
                                      : QStringLiteral("FrmDs_Stock"));
}

void TFrmMain::b_eventClick() {
    OpenScreen(QStringLiteral("FrmMm_bar"));
}

void TFrmMain::b_web_buyClick() {
    ScreenTitle = QStringLiteral("매입가(웹)조회");
    OpenScreen(QStringLiteral("FrmTt_web"));
}

void TFrmMain::b_pcClick() {
    OpenScreen(QStringLiteral("FrmPc"));
}

void TFrmMain::b_selectClick() {
    OpenScreen(QStringLiteral("FrmSelect"));
}

void TFrmMain::b_configClick() {
    OpenForm<TFrmConfig>(QStringLiteral("FrmConfig"));
    ApplyWorkMode();
}

void TFrmMain::p_networkClick() {
    StatusText = QStringLiteral("현재 네트워크를 끊고\r\n\r\n재연결 하시겠습니까?");
    if (ShowMsg(StatusText, true))
        MyLink.MySocketDisconnect();
}

void TFrmMain::b_closeClick() {
    const QString question =
        QStringLiteral("\r\n\r\n\r\n\r\nmvPDA 프로그램을\r\n\r\n종료하시겠습니까?");
    if (!ShowMsg(question, true))
        return;
    endConfirmed_ = true;
    close();
    QCoreApplication::quit();
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    // The window's own close button asks the same question as "프로그램 종료".
    if (!endConfirmed_) {
        event->ignore();
        b_closeClick();
        return;
    }
    QDialog::closeEvent(event);
}

void TFrmMain::TimerPcTimer() {
    ui->ProgressBar1->setValue(BatteryPercent());
    ui->e_time->setText(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")));
    if (!Connected)
        MyLink.Connect();
}

void TFrmMain::reject() {}

} // namespace mvpda
