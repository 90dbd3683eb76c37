#pragma once

#include "core/appdb.h"
#include "core/applog.h"
#include "core/database.h"
#include "core/globals.h"
#include "core/ini.h"
#include "core/paths.h"
#include "core/schema.h"
#include "core/settings.h"
#include "core/startup.h"
#include "shell/loadsettings.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

// A device root in a temporary folder, started as the program starts: folders, settings,
// work date and the program's database with its schema.
struct TestDevice {
    QTemporaryDir dir;
    std::unique_ptr<mvpda::Database> db;

    bool start() {
        using namespace mvpda;
        if (!dir.isValid())
            return false;
        Paths() = DerivePaths(dir.path(), DefaultBaseDir);
        if (CreateFolders(Paths()))
            return false;
        db = std::make_unique<Database>(QStringLiteral("Database1-test"), &WriteLog);
        db->setFile(NativePath(Paths().databaseFile));
        SetDatabase1(db.get());
        UpgradeDatabase(*db);
        LoadSettings();
        Today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        return db->TableExists(QStringLiteral("mm_items"));
    }

    void stop() {
        mvpda::SetDatabase1(nullptr);
        db.reset();
    }
};

// A setting as the settings file holds it; "missing" when it holds none.
inline QString storedSetting(const char* key) {
    using namespace mvpda;
    return IniRead(NativePath(Paths().settingsFile), CommonSection, QLatin1String(key),
                   QStringLiteral("missing"));
}

// The event log's files of the device.
inline QStringList logFiles() {
    return QDir(mvpda::NativePath(mvpda::Paths().logDir)).entryList(QDir::Files);
}
