#pragma once

#include "paths.h"

#include <QString>

#include <optional>

namespace mvpda {

// The parts of the program's start that touch only files: config.ini, the folders, the settings.
struct StartupError {
    QString message; // shown to the operator
};

// Creates config.ini at the device root when missing (dir and top), reads `dir` and derives the
// folders.
std::optional<StartupError> PrepareConfig(const QString& root, DevicePaths& paths);
// A base folder whose folders would lie outside the device root ("\..\..\x\", a native folder
// elsewhere) is not used: the paths fall back to the default base folder, and the line returned
// says which was refused. config.ini keeps what it holds.
std::optional<QString> KeepWithinDeviceRoot(DevicePaths& paths);
// Creates each missing folder: base (with its parents), Data, Log, User, New.
std::optional<StartupError> CreateFolders(const DevicePaths& paths);

QString ConfigFile(const QString& root);
QString DefaultDeviceRoot();

} // namespace mvpda
