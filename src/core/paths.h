#pragma once

#include <QString>

namespace mvpda {

// The device's folders. Values keep the handheld's own form ("\Flash Disk\Mivo\Data\") so that
// the settings files stay compatible; NativePath maps them below the device root.
struct DevicePaths {
    QString root;       // native folder standing for the device's file system
    QString programDir; // holds config.ini
    QString baseDir;    // `dir` of config.ini
    QString dataDir;
    QString logDir;
    QString userDir;
    QString newDir;
    QString settingsFile; // mvPda.ini
    QString databaseFile; // mvPda.db
};

inline const QString DefaultBaseDir = QStringLiteral("\\Flash Disk\\Mivo\\");

// Derives the folders from the base folder exactly as stored (it must end with a backslash).
DevicePaths DerivePaths(const QString& root, const QString& baseDir);

// Native path of a device path: "\A\B" lies below the device root; a native absolute path is
// used as it is.
QString NativePath(const QString& root, const QString& devicePath);

} // namespace mvpda
