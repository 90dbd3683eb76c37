/*
 * Main menu. Construction runs FormCreate, which starts the terminal and, unless the start reports
 * another instance running or a failure, sets up the once-a-second timer, title-bar repainting on
 * link changes, layout and buttons. startResult and startMessage let the caller decide whether to
 * run the menu at all. Each menu button opens by name the screen that the current mart_fg and
 * ex_bar_fg settings call for. Ending goes only through a confirmed question, which sets
 * endConfirmed_ so that closeEvent lets the close through.
 */
#include "frmmain.h"

#include "ui_frmmain.h"

#include "core/device.h"
#include "dialogs.h"
#include "forms.h"
#include "frmconfig.h"
#include "keys.h"
#include "screens.h"
#include "terminal/terminal.h"
#include "workmode.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QToolButton>

namespace mvpda {

namespace {
const QString ProgramVersion = QStringLiteral(MVPDA_VERSION);
}

TFrmMain::TFrmMain(Terminal& terminal, const QString& deviceRoot, QWidget* parent)
    : QDialog(parent), terminal_(terminal), ui(std::make_unique<Ui::TFrmMain>()) {
    ui->setupUi(this);
    FormCreate(deviceRoot);
}

TFrmMain::~TFrmMain() {
    // The task bar hidden in FormCreate comes back however the menu ends.
    ShowTaskBar(true);
}

void TFrmMain::FormCreate(const QString& deviceRoot) {
    ui->L_title->setText(QStringLiteral("IP : ") + GetLocalIp());
    ui->L_ver->setText(QStringLiteral("Ver.") + ProgramVersion);
    PaintTitleBar(this, false);
    ShowTaskBar(false);
    // The start loads the settings: the mode shows from then on.
    connect(&terminal_, &Terminal::settingsLoaded, this, &TFrmMain::showWorkMode);
    // AlreadyRunning and Failed return at once: no timer, no layout and no button connections, so
    // the caller must check startResult before showing the menu. DatabaseNotReady goes on with its
    // message kept.
    if (const auto problem = terminal_.Start(deviceRoot)) {
        startMessage_ = problem->message;
        switch (problem->kind) {
        case Terminal::StartError::Kind::AlreadyRunning:
            start_ = Start::AlreadyRunning;
            return;
        case Terminal::StartError::Kind::Failed:
            start_ = Start::Failed;
            return;
        case Terminal::StartError::Kind::DatabaseNotReady:
            break; // the operator is told once the menu shows; the settings screen can reset it
        }
    }
    // connectionChanged hands the new state to PaintAllTitleBars, repainting every open form's
    // title bar.
    connect(&terminal_.link(), &PcLink::connectionChanged, this, &PaintAllTitleBars);
    connect(&TimerPc, &QTimer::timeout, this, &TFrmMain::TimerPcTimer);
    TimerPc.setInterval(1000);
    TimerPc.start();
    showClockAndBattery(); // the start has made the first connection attempt

    LayoutForm(this, terminal_);
    connectButtons();
}

void TFrmMain::showWorkMode() {
    ui->L_mart_fg->setText(terminal_.settings().mart_fg ? QStringLiteral("마트용")
                                                        : QStringLiteral("육가공"));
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
    // ex_bar_fg alone picks the sale screen; the work mode does not matter here.
    OpenMenuScreen(terminal_, terminal_.settings().ex_bar_fg ? QStringLiteral("FrmCo_sale_ex")
                                                             : QStringLiteral("FrmSale"));
}

void TFrmMain::b_buyClick() {
    OpenMenuScreen(terminal_, terminal_.settings().mart_fg ? QStringLiteral("FrmBuy")
                                                           : QStringLiteral("FrmDs_Buy"));
}

// In mart mode the stock screen is always FrmStock; otherwise ex_bar_fg chooses between the two
// other stock screens.
void TFrmMain::b_stockClick() {
    const SettingsRecord& settings = terminal_.settings();
    if (settings.mart_fg)
        OpenMenuScreen(terminal_, QStringLiteral("FrmStock"));
    else
        OpenMenuScreen(terminal_, settings.ex_bar_fg ? QStringLiteral("FrmCo_stock_ex")
                                                     : QStringLiteral("FrmDs_Stock"));
}

void TFrmMain::b_eventClick() {
    OpenMenuScreen(terminal_, QStringLiteral("FrmMm_bar"));
}

void TFrmMain::b_web_buyClick() {
    terminal_.shared().ScreenTitle = QStringLiteral("매입가(웹)조회");
    OpenMenuScreen(terminal_, QStringLiteral("FrmTt_web"));
}

void TFrmMain::b_pcClick() {
    OpenMenuScreen(terminal_, QStringLiteral("FrmPc"));
}

void TFrmMain::b_selectClick() {
    OpenMenuScreen(terminal_, QStringLiteral("FrmSelect"));
}

void TFrmMain::b_configClick() {
    OpenForm<TFrmConfig>(terminal_, QStringLiteral("FrmConfig"));
    // The work mode is applied once the settings screen has closed, whether it was confirmed or
    // cancelled.
    ApplyWorkMode(terminal_.settings());
}

void TFrmMain::p_networkClick() {
    // The question is also left in the shared StatusText and is shown from there.
    QString& question = terminal_.shared().StatusText;
    question = QStringLiteral("현재 네트워크를 끊고\r\n\r\n재연결 하시겠습니까?");
    if (ShowMsg(question, true))
        terminal_.link().MySocketDisconnect();
}

void TFrmMain::b_closeClick() {
    const QString question =
        QStringLiteral("\r\n\r\n\r\n\r\nmvPDA 프로그램을\r\n\r\n종료하시겠습니까?");
    if (!ShowMsg(question, true))
        return;
    // Set before close so that closeEvent accepts instead of asking a second time.
    endConfirmed_ = true;
    close();
    QCoreApplication::quit();
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    // The window's own close button asks the same question as "프로그램 종료".
    if (!endConfirmed_) {
        // Ignoring keeps the window open while the question is asked; if confirmed, b_closeClick
        // closes it again with endConfirmed_ set.
        event->ignore();
        b_closeClick();
        return;
    }
    // Not QDialog's: it closes through reject(), which the main menu ignores, and would refuse
    // the close, and with it the application's quit.
    event->accept();
}

void TFrmMain::TimerPcTimer() {
    showClockAndBattery();
    // A disconnected link is retried every second, so reconnecting needs nothing else.
    if (!terminal_.link().Connected())
        terminal_.ConnectToServer();
}

void TFrmMain::showClockAndBattery() {
    ui->ProgressBar1->setValue(BatteryPercent());
    ui->e_time->setText(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")));
}

// Left empty so that Escape, or any other reject, leaves the main menu open.
void TFrmMain::reject() {}

} // namespace mvpda
