#pragma once

#include <QString>

namespace mvpda {

// Value of one key, blanks at both ends removed; `fallback` when the key, the file or the
// key name is missing.
QString IniRead(const QString& file, const QString& section, const QString& key,
                const QString& fallback);
// Writes one key, creating the file when missing. False when the file cannot be written.
bool IniWrite(const QString& file, const QString& section, const QString& key,
              const QString& value);

} // namespace mvpda
