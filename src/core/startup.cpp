#include "startup.h"

#include "ini.h"
#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace mvpda {

QString ConfigFile(const QString& root) {
    return QDir(root).filePath(QStringLiteral("config.ini"));
}

QString DefaultDeviceRoot() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("mvpda/device"));
}

std::optional<StartupError> PrepareConfig(const QString& root, DevicePaths& paths) {
    const QString config = ConfigFile(root);
    if (!QFileInfo::exists(config)) {
        if (!QDir().mkpath(root) ||
            !IniWrite(config, CommonSection, QStringLiteral("dir"), DefaultBaseDir) ||
            !IniWrite(config, CommonSection, QStringLiteral("top"), QStringLiteral("0")))
            return StartupError{QStringLiteral("설정 파일을 만들 수 없습니다.\n%1").arg(config)};
    }
    const QString base = IniRead(config, CommonSection, QStringLiteral("dir"), DefaultBaseDir);
    paths = DerivePaths(root, base);
    return std::nullopt;
}

std::optional<StartupError> CreateFolders(const DevicePaths& paths) {
    // The handheld always has the parent of the base folder ("\Flash Disk"); a fresh device root
    // does not, so it is made along with the base.
    const QString base = NativePath(paths.root, paths.baseDir);
    if (!QDir().mkpath(base))
        return StartupError{QStringLiteral("폴더를 만들 수 없습니다.\n%1").arg(base)};
    for (const QString& folder : {paths.dataDir, paths.logDir, paths.userDir, paths.newDir}) {
        const QString native = NativePath(paths.root, folder);
        if (!QFileInfo(native).isDir() && !QDir().mkdir(native))
            return StartupError{QStringLiteral("폴더를 만들 수 없습니다.\n%1").arg(native)};
    }
    return std::nullopt;
}

} // namespace mvpda
