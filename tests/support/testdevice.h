#pragma once

#include "core/base/appdb.h"
#include "core/base/applog.h"
#include "core/base/database.h"
#include "core/base/globals.h"
#include "core/base/ini.h"
#include "core/base/paths.h"
#include "core/base/schema.h"
#include "core/base/settings.h"
#include "core/base/startup.h"
#include "core/loadsettings.h"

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
