#include "core/database.h"
#include "core/eventlog.h"
#include "link/base/codes.h"
#include "link/base/frame.h"
#include "link/net/pclink.h"
#include "server/data/schema.h"
#include "server/demo/demodata.h"
#include "server/link/server.h"
#include "support/servertestdb.h"
#include "terminal/schema.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

// The terminal's link against the real PC server with its demo data.
class TestLinkServer : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    EventLog log;
    ServerTestDatabase serverDatabase;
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
        log.setFolder(dir.path());
        QVERIFY2(serverDatabase.isValid(), qPrintable(serverDatabase.error()));
        serverDb = std::make_unique<Database>(QStringLiteral("pc"), nullptr);
        server::OpenServerDatabase(*serverDb, serverDatabase.target());
        QVERIFY(server::CreateServerSchema(*serverDb));
        QCOMPARE(server::LoadDemoData(*serverDb, 40, QDate::currentDate()),
                 server::DemoLoad::Loaded);
        pc = std::make_unique<server::Server>(serverDatabase.target(), [](const QString&) {});
        QVERIFY(pc->listen(QHostAddress::LocalHost, 0));

        const Database::Logger logger = [this](const QString& text) { return log.write(text); };
        db = std::make_unique<Database>(QStringLiteral("terminal"), logger);
        db->setFile(dir.filePath(QStringLiteral("mvPda.db")));
        QCOMPARE(UpgradeDatabase(*db), QStringList());
        link = std::make_unique<PcLink>(*db, logger);
        link->TimerQue.start();
        link->Connect(QStringLiteral("127.0.0.1"), QString::number(pc->port()));
        QTRY_VERIFY(link->Connected());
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
        const QStringList rows[] = {
            {u"2026-12-15"_s, u"PR2612154101010123400001"_s, u"09:00:01"_s},
            {u"2026-12-15"_s, u"PR2612154101010056700002"_s, u"09:00:02"_s}};
        QVERIFY(link->SendFrame(codes::to_pc::CarcassStockStart, QStringLiteral("2")));
        for (const QStringList& row : rows)
            QVERIFY(link->SendFrame(codes::to_pc::CarcassStockRow, RowData(row)));
        QVERIFY(link->SendFrame(codes::to_pc::CarcassStockEnd, codes::to_pc::CarcassStockEnd));
        link->StartAckTimer({codes::from_pc::AckCarcassStock});
        QVERIFY(link->WaitForAck());
        QCOMPARE(scalar(*serverDb, QStringLiteral("select count(*) from up_co_stock")),
                 QStringLiteral("2"));
    }
};

QTEST_GUILESS_MAIN(TestLinkServer)
#include "test_link_server.moc"
