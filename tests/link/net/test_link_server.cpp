#include "core/applog.h"
#include "core/database.h"
#include "core/paths.h"
#include "core/schema.h"
#include "core/settings.h"
#include "link/base/codes.h"
#include "link/base/frame.h"
#include "link/base/linkstate.h"
#include "link/net/pclink.h"
#include "server/demodata.h"
#include "server/schema.h"
#include "server/server.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;

// The terminal's link against the real PC server with its demo data.
class TestLinkServer : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<Database> serverDb;
    std::unique_ptr<server::Server> pc;
    std::unique_ptr<Database> db;
    std::unique_ptr<PcLink> link;

    QString scalar(Database& on, const QString& sql) {
        on.OpenQuery(on.QySelect, sql);
        return on.QySelect.next() ? on.QySelect.value(0).toString() : QStringLiteral("<none>");
    }

private Q_SLOTS:
    void initTestCase() {
        Paths().root = dir.path();
        Paths().logDir = dir.path() + QStringLiteral("/");
        serverDb = std::make_unique<Database>(QStringLiteral("pc"), nullptr);
        serverDb->setFile(dir.filePath(QStringLiteral("server.db")));
        QVERIFY(server::CreateServerSchema(*serverDb));
        QCOMPARE(server::LoadDemoData(*serverDb, 40, QDate::currentDate()),
                 server::DemoLoad::Loaded);
        pc = std::make_unique<server::Server>(*serverDb, [](const QString&) {});
        QVERIFY(pc->listen(QHostAddress::LocalHost, 0));

        db = std::make_unique<Database>(QStringLiteral("terminal"), &WriteLog);
        db->setFile(dir.filePath(QStringLiteral("mvPda.db")));
        UpgradeDatabase(*db);
        link = std::make_unique<PcLink>(*db);
        link->TimerQue.start();
        Settings.srv_ip = QStringLiteral("127.0.0.1");
        Settings.srv_port = QString::number(pc->port());
        link->Connect();
        QTRY_VERIFY(Connected);
    }
    void cleanupTestCase() {
        link.reset();
        db.reset();
        pc.reset();
        serverDb.reset();
    }

    void probeAndItemRequest() {
        QVERIFY(link->CheckServer());
        QVERIFY(link->RequestItemFromPc(QStringLiteral("8801043001014")));
        QCOMPARE(
            scalar(*db,
                   QStringLiteral("select item_nm from mm_items where item_cd = '8801043001014'")),
            scalar(*serverDb,
                   QStringLiteral("select item_nm from mm_items where item_cd = '8801043001014'")));
        QVERIFY(scalar(*db, QStringLiteral("select item_nm from mm_items"))
                    .contains(QStringLiteral("신라면")));
    }

    void acknowledgedUpload() {
        const QStringList rows[] = {{"2026-12-15", "PR2612154101010123400001", "09:00:01"},
                                    {"2026-12-15", "PR2612154101010056700002", "09:00:02"}};
        QVERIFY(
            link->SendFrame(QLatin1String(codes::to_pc::CarcassStockStart), QStringLiteral("2")));
        for (const QStringList& row : rows)
            QVERIFY(link->SendFrame(QLatin1String(codes::to_pc::CarcassStockRow), RowData(row)));
        QVERIFY(link->SendFrame(QLatin1String(codes::to_pc::CarcassStockEnd),
                                QLatin1String(codes::to_pc::CarcassStockEnd)));
        link->StartAckTimer({QLatin1String(codes::from_pc::AckCarcassStock)});
        QVERIFY(link->WaitForAck());
        QCOMPARE(scalar(*serverDb, QStringLiteral("select count(*) from up_co_stock")),
                 QStringLiteral("2"));
    }
};

QTEST_GUILESS_MAIN(TestLinkServer)
#include "test_link_server.moc"
