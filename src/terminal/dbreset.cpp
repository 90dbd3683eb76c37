#include "dbreset.h"

#include "core/database.h"
#include "schema.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace mvpda {

namespace {

std::filesystem::path fsPath(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

} // namespace

bool ResetDatabase(Database& db, const QString& nativeFile) {
    db.close();
    if (QFileInfo::exists(nativeFile)) {
        // Unlike QFile::rename this replaces an existing copy in one step, so a failure leaves
        // both files as they were.
        std::error_code error;
        std::filesystem::rename(fsPath(nativeFile), fsPath(nativeFile + QStringLiteral(".bak")),
                                error);
        if (error)
            return false;
    }
    db.setFile(nativeFile);
    UpgradeDatabase(db);
    return true;
}

} // namespace mvpda
