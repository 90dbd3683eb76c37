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
// with a read-only connection of its own (one that writes when `writes` is set): opened for its
// first page, closed as the thread ends. Must outlive the threads that use it.
class PageDatabase {
public:
    PageDatabase(ServerDatabase target, ServerLog log, bool writes = false);
    ~PageDatabase();
    PageDatabase(const PageDatabase&) = delete;
    PageDatabase& operator=(const PageDatabase&) = delete;

    const ServerDatabase& target() const { return target_; }
    // The connection of the calling thread.
    Database& connection();

private:
    ServerDatabase target_;
    ServerLog log_;
    bool writes_;
    QThreadStorage<Database*> connections_;
    std::atomic<int> opened_ = 0;
};

} // namespace mvpda::server
