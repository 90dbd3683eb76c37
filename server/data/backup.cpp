/*
 * Copies a SQLite database into a new file with SQLite's online backup. open() returns a
 * connection whose unique_ptr deleter closes it, and copyPages() moves every page in one step.
 * BackupDatabase() writes the copy under a temporary name and renames it into place once both
 * connections are closed.
 */
#include "backup.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <memory>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// How long the copy waits for a writer that holds the database locked (rollback journal mode;
// in write-ahead-log mode a reader never waits).
constexpr int BusyWaitMs = 10000;

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, CloseDatabase>;

// The handle is wrapped before rc is checked, so a handle SQLite returns together with an error is
// still closed when nullptr goes back.
Connection open(const QString& file, int flags, QString& error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr);
    Connection connection(db);
    if (rc != SQLITE_OK) {
        error = u"cannot open %1: %2"_s.arg(file, QString::fromUtf8(sqlite3_errstr(rc)));
        return nullptr;
    }
    sqlite3_busy_timeout(db, BusyWaitMs);
    return connection;
}

// Every page in one step, so the copy is of one moment even while the server writes.
bool copyPages(sqlite3* source, sqlite3* target, QString& error) {
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup) {
        error = QString::fromUtf8(sqlite3_errmsg(target));
        return false;
    }
    const int step = sqlite3_backup_step(backup, -1);
    // finish runs even after a failed step, so the backup is always released. The step's code is
    // reported ahead of the finish's.
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE || finish != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errstr(step != SQLITE_DONE ? step : finish));
        return false;
    }
    return true;
}

} // namespace

bool BackupDatabase(const QString& from, const QString& to, QString& error) {
    if (!QFileInfo(from).isFile()) {
        error = u"no database at %1"_s.arg(from);
        return false;
    }
    if (QFileInfo::exists(to)) {
        error = u"%1 exists; a backup does not replace a file"_s.arg(to);
        return false;
    }
    // The temporary name sits beside `to` and is kept apart per process: "x.db" in process 4120
    // gives "x.db.part-4120".
    const QString part = u"%1.part-%2"_s.arg(to).arg(QCoreApplication::applicationPid());
    QFile::remove(part);
    bool copied = false;
    {
        // The block closes both connections before the rename. target is opened only when source
        // opened, and the copy runs only with both open, so `reason` holds the first failure.
        QString reason;
        const Connection source = open(from, SQLITE_OPEN_READONLY, reason);
        const Connection target =
            source ? open(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, reason) : nullptr;
        copied = target && copyPages(source.get(), target.get(), reason);
        if (!copied)
            error = u"cannot back up %1 into %2: %3"_s.arg(from, to, reason);
    }
    // QFile::rename does not overwrite, so a `to` created after the check above is kept and the
    // part file is removed.
    if (copied && !QFile::rename(part, to)) {
        error = u"cannot write %1"_s.arg(to);
        copied = false;
    }
    if (!copied)
        QFile::remove(part);
    return copied;
}

} // namespace mvpda::server
