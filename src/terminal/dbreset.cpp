#include "dbreset.h"

#include "core/database.h"
#include "schema.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace mvpda {

namespace {

using namespace Qt::StringLiterals;

std::filesystem::path fsPath(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

// Unlike QFile::rename this replaces an existing copy in one step, so a failure leaves both
// files as they were.
bool replace(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    return !error;
}

// The write-ahead log of the file, and the index of that log that the connections share.
const QStringList Companions{u"-wal"_s, u"-shm"_s};

} // namespace

bool ResetDatabase(Database& db, const QString& nativeFile) {
    // What the log holds goes into the file itself, so that the copy kept is complete even while
    // another connection keeps the log from being removed. A file too broken for that is kept
    // with its log.
    const bool exists = QFileInfo::exists(nativeFile);
    if (exists && db.OpenQuery(db.QySelect, u"pragma wal_checkpoint(truncate)"_s))
        db.QySelect.finish();
    db.close();
    const QString backup = nativeFile + u".bak"_s;
    if (exists && !replace(nativeFile, backup))
        return false;
    // A log left beside the new file would be read as its own; one beside the copy that is not
    // the copy's would be too.
    for (const QString& companion : Companions) {
        if (!QFileInfo::exists(nativeFile + companion) ||
            !replace(nativeFile + companion, backup + companion))
            QFile::remove(backup + companion);
        QFile::remove(nativeFile + companion);
    }
    db.setFile(nativeFile);
    UpgradeDatabase(db);
    return true;
}

} // namespace mvpda
