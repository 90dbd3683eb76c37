#pragma once

#include <QString>

#include <functional>

namespace mvpda::server {

// Where the server reports connections, uploads and bad input, one line per call. The
// connections call it from their own threads.
using ServerLog = std::function<void(const QString& line)>;

// The log called by one thread at a time.
ServerLog Serialized(ServerLog log);

// A line as a console shows it, whatever a terminal sent into it: control characters as \xNN,
// and line separators and direction controls (which would break the line or turn the text around
// them) as \uNNNN.
QString ConsoleText(const QString& line);

} // namespace mvpda::server
