/*
 * Sets up the device's file layout. PrepareConfig makes sure config.ini exists under the device
 * root and derives every folder from its dir key. KeepWithinDeviceRoot then checks those
 * DevicePaths and may replace them with the defaults, and CreateFolders makes the folders on disk.
 * PrepareConfig and CreateFolders return a StartupError at the first failure; KeepWithinDeviceRoot
 * returns only a notice.
 */
#include "startup.h"

#include "ini.h"
#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <iterator>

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
    // An existing config.ini is left as it is. Only a missing one is written, and any failed write
    // returns before dir is read.
    if (!QFileInfo::exists(config)) {
        if (!QDir().mkpath(root) ||
            !IniWrite(config, CommonSection, QStringLiteral("dir"), DefaultBaseDir) ||
            !IniWrite(config, CommonSection, QStringLiteral("top"), QStringLiteral("0")))
            return StartupError{QStringLiteral("설정 파일을 만들 수 없습니다.\n%1").arg(config)};
    }
    // The default also covers a config.ini that exists but has no dir key.
    const QString base = IniRead(config, CommonSection, QStringLiteral("dir"), DefaultBaseDir);
    paths = DerivePaths(root, base);
    return std::nullopt;
}

namespace {

// Whether the native form of a device path lies within the device root, `..` resolved.
bool liesWithin(const QString& root, const QString& devicePath) {
    const QString top = QDir::cleanPath(QDir(root).absolutePath());
    // absoluteFilePath keeps an already absolute path and resolves a relative one against the
    // root; cleanPath then folds any .. segments.
    const QString path = QDir::cleanPath(QDir(root).absoluteFilePath(NativePath(root, devicePath)));
    // Comparing against top plus a slash keeps a sibling such as /data/device2 from passing as
    // inside /data/device.
    return path == top || path.startsWith(top + u'/');
}

} // namespace

std::optional<QString> KeepWithinDeviceRoot(DevicePaths& paths) {
    const QString derived[] = {paths.baseDir, paths.dataDir,      paths.logDir,      paths.userDir,
                               paths.newDir,  paths.settingsFile, paths.databaseFile};
    if (std::all_of(std::begin(derived), std::end(derived),
                    [&](const QString& path) { return liesWithin(paths.root, path); }))
        return std::nullopt;
    const QString refused = paths.baseDir;
    paths = DerivePaths(paths.root, DefaultBaseDir);
    return QStringLiteral("config.ini의 dir = %1 은 기기 폴더 밖이라 쓰지 않고 %2 를 씁니다.")
        .arg(refused, DefaultBaseDir);
}

std::optional<StartupError> CreateFolders(const DevicePaths& paths) {
    // The handheld always has the parent of the base folder ("\Flash Disk"); a fresh device root
    // does not, so it is made along with the base.
    const QString base = NativePath(paths.root, paths.baseDir);
    if (!QDir().mkpath(base))
        return StartupError{QStringLiteral("폴더를 만들 수 없습니다.\n%1").arg(base)};
    // Only the base gets mkpath. The subfolders use mkdir, which relies on the base made just
    // above, and a folder already there is skipped.
    for (const QString& folder : {paths.dataDir, paths.logDir, paths.userDir, paths.newDir}) {
        const QString native = NativePath(paths.root, folder);
        if (!QFileInfo(native).isDir() && !QDir().mkdir(native))
            return StartupError{QStringLiteral("폴더를 만들 수 없습니다.\n%1").arg(native)};
    }
    return std::nullopt;
}

} // namespace mvpda
