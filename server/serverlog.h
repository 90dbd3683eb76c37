#pragma once

#include <QString>

#include <functional>

namespace mvpda::server {

// Where the server reports connections, uploads and bad input, one line per call.
using ServerLog = std::function<void(const QString& line)>;

} // namespace mvpda::server
