/*
 * Turns the handheld's backslash folder names into native paths below a root folder, and derives
 * every folder and file from a single base folder.
 */
#include "paths.h"

#include <QDir>

namespace mvpda {

DevicePaths DerivePaths(const QString& root, const QString& baseDir) {
    DevicePaths p;
    p.root = root;
    p.programDir = QStringLiteral("\\");
    p.baseDir = baseDir;
    p.dataDir = baseDir + QStringLiteral("Data\\");
    p.logDir = baseDir + QStringLiteral("Log\\");
    p.userDir = baseDir + QStringLiteral("User\\");
    p.newDir = baseDir + QStringLiteral("New\\");
    p.settingsFile = p.userDir + QStringLiteral("mvPda.ini");
    p.databaseFile = p.dataDir + QStringLiteral("mvPda.db");
    return p;
}

QString NativePath(const QString& root, const QString& devicePath) {
    // A leading backslash marks a device path even on a platform that would treat it as absolute.
    if (QDir::isAbsolutePath(devicePath) && !devicePath.startsWith(u'\\'))
        return devicePath;
    QString relative = devicePath;
    relative.replace(u'\\', u'/');
    while (relative.startsWith(u'/'))
        relative.remove(0, 1);
    QString base = root;
    if (!base.endsWith(u'/'))
        base += u'/';
    // Example: root "/srv/dev" and "\Data\x.db" give "/srv/dev/Data/x.db".
    return base + relative;
}

} // namespace mvpda
