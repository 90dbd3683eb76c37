#pragma once

#include "core/database.h"
#include "core/eventlog.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/sharedstate.h"
#include "link/net/download.h"
#include "link/net/pclink.h"

#include <QLockFile>
#include <QObject>

#include <memory>
#include <optional>

namespace mvpda {

// The terminal without its screens: the device's folders and settings, the database, the log,
// the link to the PC server with its master download, and the state the screens hand to each
// other. It lives for the whole run; the main window presents it and every screen is given it.
class Terminal : public QObject {
    Q_OBJECT

public:
    struct StartError {
        enum class Kind {
            AlreadyRunning,   // another terminal holds the device root
            Failed,           // the terminal cannot run
            DatabaseNotReady, // it runs, but the database lacks tables or columns
        };
        Kind kind;
        QString message; // for the operator
    };

    explicit Terminal(QObject* parent = nullptr);
    ~Terminal() override;

    // The start: config.ini, the single-instance lock, the folders, the settings, the work date,
    // the database and its schema, then working off received frames and the first connection
    // attempt. No value when everything is ready.
    std::optional<StartError> Start(const QString& deviceRoot);

    const DevicePaths& paths() const { return paths_; }
    // Where a device path ("\Flash Disk\Mivo\User\") lies below the device root.
    QString NativePath(const QString& devicePath) const;

    const SettingsRecord& settings() const { return settings_; }
    // Reads mvPda.ini again; every change of a setting is followed by it.
    void LoadSettings();
    // Writes one key of section COMMON of mvPda.ini; false when the file cannot be written.
    bool WriteSetting(const QString& key, const QString& value);

    SharedState& shared() { return shared_; }
    Database& database() { return database_; }
    PcLink& link() { return link_; }
    MasterDownload& download() { return download_; }
    const EventLog& log() const { return log_; }

    // A connection attempt to the server of the settings.
    void ConnectToServer();
    // Puts a new database with the full schema in place of the old file, which is kept as
    // "mvPda.db.bak". False when the old file cannot be moved aside.
    bool ResetDatabase();

Q_SIGNALS:
    void settingsLoaded();

private:
    DevicePaths paths_;
    SettingsRecord settings_;
    SharedState shared_;
    EventLog log_;
    Database database_;
    PcLink link_;
    MasterDownload download_;
    std::unique_ptr<QLockFile> instanceLock_;
};

} // namespace mvpda
