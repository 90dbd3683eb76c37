#pragma once

#include <QString>

#include <functional>

namespace mvpda::server {

// Where the server reports connections, uploads and bad input, one line per call. The
// connections call it from their own threads.
using ServerLog = std::function<void(const QString& line)>;

// The log called by one thread at a time.
ServerLog Serialized(ServerLog log);

} // namespace mvpda::server
