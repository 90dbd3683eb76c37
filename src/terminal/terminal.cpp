/*
 * Builds the terminal's services and brings them up in order. The constructor wires the database,
 * the PC link and the master download to one log, and routes the link's download frames and stream
 * end to the download. Start then prepares the config, takes the instance lock, creates the
 * folders, loads the settings, and opens and upgrades the database. Only after that does it start
 * the frame queue and the first connection.
 */
#include "terminal.h"

#include "core/device.h"
#include "core/ini.h"
#include "core/startup.h"
#include "dbreset.h"
#include "journal.h"
#include "schema.h"

#include <QDate>

namespace mvpda {

namespace {

using namespace Qt::StringLiterals;

QString connectionName(const Terminal* terminal) {
    // The object's address is part of the name, so Terminals that live at the same time get
    // distinct connection names.
    return u"Database1-%1"_s.arg(quintptr(terminal));
}

} // namespace

Terminal::Terminal(QObject* parent)
    : QObject(parent),
      database_(connectionName(this), [this](const QString& text) { return log_.write(text); }),
      link_(database_, [this](const QString& text) { return log_.write(text); }),
      download_(database_, [this](const QString& text) { return log_.write(text); }) {
    link_.setDownloadHandler([this](const Frame& frame) { return download_.HandleFrame(frame); });
    link_.setStreamEndHandler([this] { download_.ConnectionEnded(); });
    // The journal settings are registered before any file is set, so they apply from the first
    // open in Start.
    database_.setOpenStatements(TerminalJournalSettings());
}

Terminal::~Terminal() {
    link_.TimerQue.stop();
}

std::optional<Terminal::StartError> Terminal::Start(const QString& deviceRoot) {
    using Kind = StartError::Kind;
    if (const auto error = PrepareConfig(deviceRoot, paths_))
        return StartError{Kind::Failed, error->message};
    // A refused base is only remembered here; it is written once the log has its folder.
    const std::optional<QString> refusedBase = KeepWithinDeviceRoot(paths_);
    // The lock is taken before any folder is created or the database opened.
    if (IsAlreadyRunning(deviceRoot, u"mvPDA"_s, instanceLock_))
        return StartError{Kind::AlreadyRunning, u"이미 실행 중입니다."_s};
    if (const auto error = CreateFolders(paths_))
        return StartError{Kind::Failed, error->message};
    log_.setFolder(NativePath(paths_.logDir));
    if (refusedBase)
        log_.write(*refusedBase);
    LoadSettings();
    shared_.Today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    database_.setFile(NativePath(paths_.databaseFile));
    const QStringList missing = UpgradeDatabase(database_);

    // A schema that is still incomplete does not stop the start: the queue and the connection
    // still start, and DatabaseNotReady is returned after them.
    link_.TimerQue.start();
    ConnectToServer();
    if (!missing.isEmpty())
        return StartError{Kind::DatabaseNotReady,
                          u"DB를 준비하지 못했습니다.\r\n\r\n없는 테이블/컬럼:\r\n%1"_s.arg(
                              missing.join(u", "_s))};
    return std::nullopt;
}

QString Terminal::NativePath(const QString& devicePath) const {
    return mvpda::NativePath(paths_.root, devicePath);
}

void Terminal::LoadSettings() {
    settings_ = ReadSettings(NativePath(paths_.settingsFile));
    Q_EMIT settingsLoaded();
}

bool Terminal::WriteSetting(const QString& key, const QString& value) {
    return IniWrite(NativePath(paths_.settingsFile), CommonSection, key, value);
}

void Terminal::ConnectToServer() {
    link_.Connect(settings_.srv_ip, settings_.srv_port);
}

bool Terminal::ResetDatabase() {
    return mvpda::ResetDatabase(database_, NativePath(paths_.databaseFile));
}

} // namespace mvpda
