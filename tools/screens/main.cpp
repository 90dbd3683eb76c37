// Pictures of every screen: starts a PC server with its demo data in this process and a terminal
// for each work mode against it, downloads the masters through the download screen, then opens
// every screen of the mode and saves it as <mode>-<form>.png (240 x 340) into the output folder.
//   mvpda-screens --out docs/screens

#include "core/ini.h"
#include "core/settings.h"
#include "link/base/statements.h"
#include "link/linkscreens.h"
#include "meat/meatscreens.h"
#include "server/data/schema.h"
#include "server/demo/demodata.h"
#include "server/link/server.h"
#include "shell/dialogs.h"
#include "shell/frmmain.h"
#include "shell/screens.h"
#include "shell/shellscreens.h"
#include "shell/softkeyboard.h"
#include "store/storescreens.h"
#include "terminal/terminal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// Lists fill and look-ups answer within this after a screen is shown.
constexpr int SettleMs = 500;
// A message or a wait in front of a screen is closed after this.
constexpr int MessageMs = 3000;
constexpr int DownloadMs = 60000;

void say(const QString& line) {
    std::fprintf(stderr, "%s\n", qPrintable(line));
}

void waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void pause(int ms) {
    waitFor([] { return false; }, ms);
}

void pressEnter(QWidget* widget) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

// What to do on a screen before its picture is taken.
using Scene = std::function<void(QDialog&)>;

// Every master, as an operator ticks them all and presses "수신"; done once the request button
// has been free again for a second.
void downloadEverything(QDialog& form) {
    for (QCheckBox* box : form.findChildren<QCheckBox*>())
        box->setChecked(true);
    auto* request = form.findChild<QAbstractButton*>(u"b_ok"_s);
    if (!request)
        return;
    request->click();
    QElapsedTimer quiet;
    quiet.start();
    waitFor(
        [&] {
            if (!request->isEnabled())
                quiet.restart();
            return quiet.elapsed() > 1000;
        },
        DownloadMs);
}

// The first vendor of the master chosen, and a scan of the first manufactured item into the
// purchase entry.
Scene scanFirstItem(Terminal& terminal) {
    return [&terminal](QDialog& form) {
        Database& db = terminal.database();
        const auto items =
            db.SelectRecords(sql::Select({u"item_cd"_s}, u"mm_items"_s) +
                             u" where item_cd like '88%' order by item_cd limit 1"_s);
        auto* field = form.findChild<QLineEdit*>(u"e_find_cd"_s);
        if (!items || items->isEmpty() || !field)
            return;
        field->setFocus();
        field->setText(items->first().value(0).toString());
        pressEnter(field);
    };
}

// The on-screen keyboard opened by the screen's "입력키".
void openKeyboard(QDialog& form) {
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>())
        if (button->text() == u"입력키"_s) {
            button->click();
            return;
        }
}

void chooseFirstVendor(Terminal& terminal) {
    const auto vendors = terminal.database().SelectRecords(
        sql::Select({u"com_cd"_s, u"com_nm"_s}, u"mm_com"_s) + u" order by com_cd limit 1"_s);
    if (!vendors || vendors->isEmpty())
        return;
    terminal.WriteSetting(u"com_cd"_s, vendors->first().value(0).toString());
    terminal.WriteSetting(u"com_nm"_s, vendors->first().value(1).toString());
    terminal.LoadSettings();
}

// Opens the screen with `open`, runs the scene on it once it is shown, saves its picture and
// closes it. Messages that come up in front of it are closed after a while.
bool takePicture(const QString& name, const std::function<void()>& open, const QString& file,
                 const Scene& scene) {
    bool saved = false;
    bool sceneDone = false;
    QElapsedTimer shown;
    QElapsedTimer waiting;
    waiting.start();
    const auto isOurs = [&](const QWidget* widget) {
        return widget && widget->objectName().compare(name, Qt::CaseInsensitive) == 0;
    };
    // Whatever comes up in front of the screen, also while its scene runs, is closed after a
    // while. A timer does not fire again while its slot runs, so this one is apart from the
    // one that runs the scene.
    QTimer closer;
    closer.setInterval(100);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* active = QApplication::activeModalWidget();
        if (!active || isOurs(active)) {
            waiting.restart();
        } else if (waiting.elapsed() > MessageMs) {
            say(u"%1: closed \"%2\" in front of it"_s.arg(name, active->objectName()));
            active->close();
            waiting.restart();
        }
    });
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!isOurs(modal))
            return;
        if (!shown.isValid())
            shown.start();
        if (!sceneDone && scene) {
            scene(*modal);
            sceneDone = true;
            shown.restart();
        }
        if (shown.elapsed() >= SettleMs && QApplication::activeModalWidget() == modal) {
            saved = modal->grab().save(file);
            modal->done(QDialog::Rejected);
        }
    });
    closer.start();
    poll.start();
    say(name);
    open();
    return saved;
}

struct Mode {
    QString name;
    QString martFlag;
    QStringList screens;
};

bool writeSettings(const QString& root, quint16 port, const Mode& mode) {
    const QString userDir = QDir(root).filePath(u"Flash Disk/Mivo/User"_s);
    const QString file = QDir(userDir).filePath(u"mvPda.ini"_s);
    return QDir().mkpath(userDir) &&
           IniWrite(file, CommonSection, "srv_port"_L1, QString::number(port)) &&
           IniWrite(file, CommonSection, "mart_fg"_L1, mode.martFlag);
}

// A fresh terminal of the mode against the PC: its menu, then every screen. Returns the count of
// pictures saved.
int picturesOfMode(const Mode& mode, quint16 port, const QDir& out) {
    QTemporaryDir root;
    if (!root.isValid() || !writeSettings(root.path(), port, mode))
        return 0;
    Terminal terminal;
    TFrmMain menu(terminal, root.path());
    if (menu.startResult() != TFrmMain::Start::Running) {
        say(u"%1: the terminal did not start: %2"_s.arg(mode.name, menu.startMessage()));
        return 0;
    }
    CreateCommonDialogs(terminal);
    menu.show();
    waitFor([&] { return terminal.link().Connected(); }, 5000);
    int saved = 0;
    const auto picture = [&](const QString& screen, const Scene& scene = {},
                             const QString& suffix = {}) {
        const QString file = out.filePath(u"%1-%2%3.png"_s.arg(mode.name, screen, suffix));
        const auto open = [&] {
            if (!OpenScreen(terminal, screen))
                say(u"%1: no such screen"_s.arg(screen));
        };
        if (takePicture(screen, open, file, scene))
            ++saved;
        else
            say(u"%1: no picture of %2"_s.arg(mode.name, screen));
    };
    picture(u"FrmGetDb"_s, downloadEverything);
    chooseFirstVendor(terminal);
    pause(SettleMs);
    if (menu.grab().save(out.filePath(u"%1-FrmMain.png"_s.arg(mode.name))))
        ++saved;
    // The settings screen is the menu's own.
    if (auto* config = menu.findChild<QAbstractButton*>(u"b_config"_s);
        config && takePicture(u"FrmConfig"_s, [config] { config->click(); },
                              out.filePath(u"%1-FrmConfig.png"_s.arg(mode.name)), {}))
        ++saved;
    for (const QString& screen : mode.screens)
        if (screen != "FrmGetDb"_L1)
            picture(screen, screen == "FrmBuy"_L1 ? scanFirstItem(terminal) : Scene());
    if (mode.screens.contains("FrmBuy_view"_L1))
        picture(u"FrmBuy_view"_s, openKeyboard, u"-keyboard"_s);
    DestroyCommonDialogs();
    return saved;
}

// The names a module registers.
QStringList registered(void (*registerScreens)()) {
    const qsizetype before = RegisteredScreens().size();
    registerScreens();
    return RegisteredScreens().mid(before);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    UseSoftKeyboard();
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Saves a picture of every screen of the terminal."_s);
    parser.addHelpOption();
    parser.addOption({u"out"_s, u"The folder for the pictures."_s, u"DIR"_s});
    parser.process(app);
    const QString outFolder = parser.value(u"out"_s);
    if (outFolder.isEmpty() || !QDir().mkpath(outFolder)) {
        say(u"mvpda-screens: --out DIR is required and must be writable"_s);
        return 2;
    }

    QTemporaryDir pcDir;
    const QString pcFile = pcDir.filePath(u"server.db"_s);
    Database pcDb(u"pc"_s, Database::Logger());
    pcDb.setFile(pcFile);
    if (!server::CreateServerSchema(pcDb) ||
        server::LoadDemoData(pcDb, 0, QDate::currentDate()) != server::DemoLoad::Loaded) {
        say(u"mvpda-screens: cannot make the demo data"_s);
        return 1;
    }
    server::Server pc(pcFile, [](const QString&) {});
    // The usual port where it is free, so the settings screen shows what an installation has.
    const quint16 usualPort = SettingsRecord().srv_port.toUShort();
    if (!pc.listen(QHostAddress::LocalHost, usualPort) && !pc.listen(QHostAddress::LocalHost, 0)) {
        say(u"mvpda-screens: the PC server cannot listen"_s);
        return 1;
    }

    const QStringList shared = registered(RegisterShellScreens) + registered(RegisterLinkScreens);
    const QStringList store = registered(RegisterStoreScreens);
    const QStringList meat = registered(RegisterMeatScreens);
    const QDir out(outFolder);
    int saved = 0;
    for (const Mode& mode :
         {Mode{u"store"_s, u"1"_s, shared + store}, Mode{u"meat"_s, u"0"_s, shared + meat}})
        saved += picturesOfMode(mode, pc.port(), out);
    say(u"%1 pictures in %2"_s.arg(saved).arg(out.absolutePath()));
    return saved > 0 ? 0 : 1;
}
