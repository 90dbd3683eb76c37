#pragma once

#include <QString>

namespace mvpda {

// Appends "hh:mm:ss : text" + CR LF to the Log folder's file of the day ("yyyymmdd.log").
// False when the file cannot be opened or written.
bool WriteLog(const QString& text);

} // namespace mvpda
