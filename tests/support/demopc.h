#pragma once

#include "core/database.h"
#include "server/demodata.h"
#include "server/schema.h"
#include "server/server.h"

#include <QDate>
#include <QHostAddress>
#include <QTemporaryDir>

#include <memory>

// The PC server in this process, with its demo data, on a free loopback port; its database in
// a temporary folder, open to the test for reading what arrived.
class DemoPc {
public:
    // False when the database, the demo data or the listening failed.
    bool start() {
        db_.setFile(dir_.filePath(QStringLiteral("server.db")));
        if (!mvpda::server::CreateServerSchema(db_) ||
            mvpda::server::LoadDemoData(db_, 40, QDate::currentDate()) !=
                mvpda::server::DemoLoad::Loaded)
            return false;
        server_ = std::make_unique<mvpda::server::Server>(
            dir_.filePath(QStringLiteral("server.db")), [](const QString&) {});
        return server_->listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return server_->port(); }
    mvpda::Database& db() { return db_; }

private:
    QTemporaryDir dir_;
    mvpda::Database db_{QStringLiteral("pc"), mvpda::Database::Logger()};
    std::unique_ptr<mvpda::server::Server> server_;
};
