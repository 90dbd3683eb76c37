#pragma once

#include "link/base/frame.h"

#include <QByteArrayList>

#include <optional>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// The frames that answer a single request: the probe, an item, a promotion, a production slip or
// the web prices of an item. An empty list when the request gets no answer (an item or promotion
// the server does not know: an answer with empty fields would overwrite the terminal's row). No
// value when the code is not a single request.
std::optional<QByteArrayList> AnswerRequest(Database& db, const Frame& request);

} // namespace mvpda::server
