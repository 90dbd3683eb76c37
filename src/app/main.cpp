/*
 * Starts the terminal program: it reads the command line and builds the main form on the chosen
 * device root. It exits with 1 when another copy is running or 2 when start fails. Once running,
 * it creates the common dialogs, registers each module's screens, shows the main form and runs the
 * event loop. The dialogs are destroyed after the loop ends, while the QApplication still exists.
 */
#include "core/startup.h"
#include "link/linkscreens.h"
#include "meat/meatscreens.h"
#include "quitwhenshown.h"
#include "shell/dialogs.h"
#include "shell/frmmain.h"
#include "shell/shellscreens.h"
#include "shell/softkeyboard.h"
#include "store/storescreens.h"
#include "terminal/terminal.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>

namespace {

// A display the operator can see; headless platforms have none to show a message on.
bool hasScreenToShowOn() {
    const QString platform = QGuiApplication::platformName();
    // "offscreen" and "minimal" are Qt platforms that have no visible window.
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void reportStartFailure(const QString& message) {
    // The message always goes to stderr, so a headless run still leaves the reason.
    std::fprintf(stderr, "mvpda: %s\n", qPrintable(message));
    if (hasScreenToShowOn())
        QMessageBox::critical(nullptr, QStringLiteral("mvPDA"), message);
}

struct Options {
    QString deviceRoot;
    bool quitWhenShown = false;
};

// --help and --version must answer without a display, so the options are read before the
// widgets' application object exists.
Options optionsFromArguments(int argc, char* argv[]) {
    // This core application is destroyed on return, before main creates the QApplication; Qt
    // allows only one application object at a time.
    QCoreApplication cli(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mvpda"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MVPDA_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("mvPDA handheld terminal"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption rootOption(
        QStringLiteral("root"),
        QStringLiteral("Folder that stands for the device's file system (default %1).")
            .arg(mvpda::DefaultDeviceRoot()),
        QStringLiteral("DIR"), mvpda::DefaultDeviceRoot());
    parser.addOption(rootOption);
    const QCommandLineOption quitOption(
        QStringLiteral("quit-when-shown"),
        QStringLiteral("Print \"shown\" and end once the main menu has been shown (for timing "
                       "the start)."));
    parser.addOption(quitOption);
    // process() prints and ends the program by itself for --help, --version and unknown options.
    parser.process(cli);
    return {parser.value(rootOption), parser.isSet(quitOption)};
}

} // namespace

int main(int argc, char* argv[]) {
    const Options options = optionsFromArguments(argc, argv);
    mvpda::UseSoftKeyboard();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mvpda"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // terminal is declared first, so it outlives frmMain, which is built on it; locals are
    // destroyed in reverse order.
    mvpda::Terminal terminal;
    mvpda::TFrmMain frmMain(terminal, options.deviceRoot);
    switch (frmMain.startResult()) {
    case mvpda::TFrmMain::Start::AlreadyRunning:
        std::fprintf(stderr, "mvpda: %s\n", qPrintable(frmMain.startMessage()));
        return 1;
    case mvpda::TFrmMain::Start::Failed:
        reportStartFailure(frmMain.startMessage());
        return 2;
    case mvpda::TFrmMain::Start::Running:
        break;
    }
    mvpda::CreateCommonDialogs(terminal);
    mvpda::RegisterShellScreens();
    mvpda::RegisterLinkScreens();
    mvpda::RegisterStoreScreens();
    mvpda::RegisterMeatScreens();
    if (options.quitWhenShown)
        mvpda::QuitWhenShown(&frmMain);
    frmMain.show();
    // A start that succeeded with a note shows it from the event loop, after the form is up,
    // rather than before the form appears.
    if (!frmMain.startMessage().isEmpty())
        QTimer::singleShot(0, &frmMain,
                           [&frmMain] { mvpda::ShowMsg(frmMain.startMessage(), false); });
    const int status = app.exec();
    mvpda::DestroyCommonDialogs();
    return status;
}
