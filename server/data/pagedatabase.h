#pragma once

#include "server/base/serverlog.h"
#include "serverdatabase.h"

#include <QThreadStorage>

#include <atomic>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// The server's database as the web pages read it. Pages are built on threads of their own, each
// with a connection of its own: opened for its first page, closed as the thread ends. Read-only
// unless made for the few routes that write (the office's marks and imports). Must outlive the
// threads that use it.
class PageDatabase {
public:
    enum class Access { ReadOnly, Writes };

    PageDatabase(ServerDatabase target, ServerLog log, Access access = Access::ReadOnly);
    ~PageDatabase();
    PageDatabase(const PageDatabase&) = delete;
    PageDatabase& operator=(const PageDatabase&) = delete;

    const ServerDatabase& target() const { return target_; }
    // The connection of the calling thread.
    Database& connection();

private:
    ServerDatabase target_;
    ServerLog log_;
    Access access_;
    QThreadStorage<Database*> connections_;
    std::atomic<int> opened_ = 0;
};

} // namespace mvpda::server
