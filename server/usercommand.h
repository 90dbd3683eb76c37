#pragma once

#include "server/options.h"

#include <QString>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// The user command on `db`: a user added binds to `store` (empty: every store of the database).
// A password is asked twice without echo on a terminal, else read from the first line of
// standard input. Returns the exit code; a mistake is told on stderr.
int RunUserCommand(Database& db, const UserCommand& command, const QString& store);

} // namespace mvpda::server
