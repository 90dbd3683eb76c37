#pragma once

#include "core/database.h"
#include "server/data/schema.h"
#include "server/demo/demodata.h"
#include "server/link/server.h"
#include "support/servertestdb.h"

#include <QDate>
#include <QHostAddress>

#include <memory>

// The PC server in this process, with its demo data, on a free loopback port; its database a
// file in a temporary folder (or, on the test runs on PostgreSQL, a database of their server),
// open to the test for reading what arrived.
class DemoPc {
public:
    // False when the database, the demo data or the listening failed.
    bool start() {
        if (!database_.isValid())
            return false;
        mvpda::server::OpenServerDatabase(db_, database_.target());
        if (!mvpda::server::CreateServerSchema(db_, database_.target()) ||
            mvpda::server::LoadDemoData(db_, 40, QDate::currentDate()) !=
                mvpda::server::DemoLoad::Loaded)
            return false;
        server_ =
            std::make_unique<mvpda::server::Server>(database_.target(), [](const QString&) {});
        return server_->listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return server_->port(); }
    mvpda::Database& db() { return db_; }

private:
    ServerTestDatabase database_;
    mvpda::Database db_{QStringLiteral("pc"), mvpda::Database::Logger()};
    std::unique_ptr<mvpda::server::Server> server_;
};
