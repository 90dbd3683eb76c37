/*
 * Drives the download screen and the send/receive menu of a started terminal through their
 * widgets. The peer is either a scripted peer on loopback or a real PC server filled with demo
 * data. Each test writes port and mode settings and builds the main form through start(). It
 * registers an onShown callback before OpenScreen, so the callback acts on the modal screen while
 * it is up. Afterwards the test checks the frames the peer got, the memo lines, the stored
 * settings and the table row counts. cleanup destroys the common dialogs, then the main form, then
 * the device, so the next test gets a new terminal.
 */
#include "link/base/frame.h"
#include "link/linkscreens.h"
#include "server/data/schema.h"
#include "server/demo/demodata.h"
#include "server/link/server.h"
#include "shell/frmmain.h"
#include "shell/screens.h"
#include "support/scriptedpeer.h"
#include "support/servertestdb.h"
#include "support/snapshot.h"
#include "support/testdevice.h"
#include "support/uidriver.h"

#include <QCheckBox>
#include <QDate>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// These are the tables a full download in meat mode must fill. The server test requires each one
// to hold rows on the server and to reach the same count on the terminal.
const QStringList MasterTables = {u"mm_items"_s, u"ds_id_mst"_s, u"ds_big"_s, u"ds_yuk"_s,
                                  u"ds_sex"_s,   u"ds_part"_s,   u"mm_com"_s, u"mm_cust"_s};

// An empty log gives an empty list rather than a list holding one empty string, so a test can
// compare against an exact list of lines.
QStringList memo(QDialog* form) {
    const QString text = control<QPlainTextEdit>(form, "Memo1")->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// Returns -1 when the query gives no row, for example when the table is missing, so a comparison
// with a real count then fails.
qint64 count(Database& db, const QString& table) {
    db.OpenQuery(db.QySelect, QStringLiteral("select count(*) from ") + table);
    return db.QySelect.next() ? db.QySelect.value(0).toLongLong() : -1;
}

} // namespace

// The download screen and the send/receive menu, driven through their widgets on a started
// terminal.
class TestFrmGetDb : public QObject {
    Q_OBJECT
    TestDevice device;
    std::unique_ptr<TFrmMain> main;

    // Port 0 means no link is expected, so the wait for a connection is skipped. mart_fg is "1"
    // for store mode and "0" for meat mode.
    void start(quint16 port, bool storeMode) {
        QVERIFY(device.writeSettings(
            {{"srv_port", QString::number(port)},
             {"mart_fg", storeMode ? QStringLiteral("1") : QStringLiteral("0")}}));
        main = std::make_unique<TFrmMain>(device.terminal(), device.root());
        QVERIFY(main->startResult() == TFrmMain::Start::Running);
        CreateCommonDialogs(device.terminal());
        if (port != 0)
            QTRY_VERIFY_WITH_TIMEOUT(device.terminal().link().Connected(), 5000);
    }
    // Presses a delete button of the send/receive menu, confirms its question and returns the
    // notice that follows.
    QString deleteThrough(const char* button, QString* asked = nullptr) {
        QString said;
        // Each handler is registered before the tap that can raise its dialog, because the screens
        // are modal and a tap returns only after the dialog has closed.
        onShown(QStringLiteral("FrmPc"), [&](QDialog* form) {
            onShown(QStringLiteral("FrmMsg"), [&](QDialog* question) {
                if (asked)
                    *asked = control<QPlainTextEdit>(question, "MemoMsg")->toPlainText();
                tap(question, "b_ok");
                onShown(QStringLiteral("FrmMsg"), [&](QDialog* notice) {
                    said = control<QPlainTextEdit>(notice, "MemoMsg")->toPlainText();
                    tap(notice, "b_ok");
                });
            });
            tap(form, button);
            tap(form, "b_select");
        });
        OpenScreen(device.terminal(), QStringLiteral("FrmPc"));
        // Stays empty if no notice was ever shown.
        return said;
    }

    // Ticks every master checkbox, so the download asks for every kind the current mode offers.
    static void checkAll(QDialog* form) {
        for (const char* box : {"e_mm_item", "e_id_mst", "e_part_cd", "e_mm_com", "e_mm_cust"})
            control<QCheckBox>(form, box)->setChecked(true);
    }

private Q_SLOTS:
    // Screen registration happens once for the whole run, not once per test.
    void initTestCase() { RegisterLinkScreens(); }
    void cleanup() {
        DestroyCommonDialogs();
        main.reset();
        device.reset();
    }

    // Store mode expects two request frames and meat mode expects eight, compared in the order
    // they were sent. Each frame repeats its code as its payload.
    void requestsOfTheMode_data() {
        QTest::addColumn<bool>("storeMode");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("store mode") << true << QStringList{u"x01|x01"_s, u"x09|x09"_s};
        QTest::newRow("meat mode")
            << false << QStringList{u"x01|x01"_s, u"x05|x05"_s, u"x37|x37"_s, u"x41|x41"_s,
                                    u"x48|x48"_s, u"x44|x44"_s, u"x09|x09"_s, u"x13|x13"_s};
    }
    void requestsOfTheMode() {
        QFETCH(bool, storeMode);
        QFETCH(QStringList, requests);
        ScriptedPeer peer;
        peer.answerProbes();
        start(peer.port(), storeMode);
        onShown(QStringLiteral("FrmGetDb"), [&](QDialog* form) {
            checkAll(form);
            tap(form, "b_ok");
            // The pattern keeps only frames whose code starts with x0, x1, x3 or x4, so other
            // traffic on the link is left out of the comparison.
            QTRY_COMPARE(peer.frames().filter(QRegularExpression(QStringLiteral("^x(0|1|3|4)"))),
                         requests);
            // The peer answers none of the requests, so at this point the download is still in
            // progress and the start button stays disabled.
            QVERIFY(!control(form, "b_ok")->isEnabled());
            // The download time is stored as soon as it starts, and its text begins with today's
            // date in yyyy-MM-dd form.
            QVERIFY(device.settings().db_get_dt.startsWith(
                QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
            // The time just stored shows at once, not only when the screen opens again.
            QCOMPARE(control<QAbstractButton>(form, "b_get_dt")->text(),
                     QStringLiteral("최종수신:") + device.settings().db_get_dt);
            saveSnapshot(form, storeMode ? QStringLiteral("FrmGetDb-store")
                                         : QStringLiteral("FrmGetDb-meat"));
            tap(form, "b_close");
        });
        QVERIFY(OpenScreen(device.terminal(), QStringLiteral("FrmGetDb")));
        // Once the screen has closed, the terminal's download no longer reports an open screen.
        QVERIFY(!device.terminal().download().screenOpen());
    }

    void unreachablePcIsSaid() {
        ScriptedPeer peer; // connects, but answers no probe
        start(peer.port(), true);
        onShown(QStringLiteral("FrmGetDb"), [&](QDialog* form) {
            tap(form, "b_ok");
            // Without an answer to its probe, the screen logs one line and enables the start
            // button again.
            QCOMPARE(memo(form), QStringList{u"서버연결이 되지 않았음"_s});
            QVERIFY(control(form, "b_ok")->isEnabled());
            tap(form, "b_close");
        });
        OpenScreen(device.terminal(), QStringLiteral("FrmGetDb"));
        // No frame with a code starting x0 or x1 went out, so no download request was made.
        QCOMPARE(peer.frames().filter(QRegularExpression(QStringLiteral("^x(0|1)"))),
                 QStringList());
    }

    void connectionLostMidDownloadIsSaid() {
        ScriptedPeer peer;
        peer.answerProbes();
        // On x09 the peer sends an x10 frame that announces 3 rows, followed by a single x12 row.
        // The memo then shows total:3, and after the drop it shows 1 of 3 received.
        peer.answer(
            QStringLiteral("x09"),
            BuildFrame("x10", "3") +
                BuildFrame("x12",
                           RowData({u"000001"_s, u"A"_s, u""_s, u""_s, u""_s, u""_s}).toLatin1()));
        start(peer.port(), true);
        onShown(QStringLiteral("FrmGetDb"), [&](QDialog* form) {
            // Only mm_com is requested, so the scripted x09 answer is the one that applies.
            control<QCheckBox>(form, "e_mm_item")->setChecked(false);
            control<QCheckBox>(form, "e_mm_com")->setChecked(true);
            tap(form, "b_ok");
            QTRY_COMPARE(memo(form), QStringList{u"거래처 마스타 >> total:3"_s});
            QVERIFY(!control(form, "b_ok")->isEnabled());
            // Dropping the socket mid-download must re-enable the start button once the screen
            // notices the lost link.
            peer.socket->abort();
            QTRY_VERIFY(control(form, "b_ok")->isEnabled());
            QCOMPARE(memo(form), (QStringList{u"거래처 마스타 >> total:3"_s,
                                              u"거래처 마스타 >> 저장 안됨 (1/3)"_s,
                                              u"PC 연결이 끊어져 수신이 중단되었습니다."_s,
                                              u"----------------------------"_s}));
            saveSnapshot(form, QStringLiteral("FrmGetDb-connection-lost"));
            tap(form, "b_close");
        });
        OpenScreen(device.terminal(), QStringLiteral("FrmGetDb"));
        // The one row that did arrive is not kept, because mm_com stays empty after the aborted
        // download.
        QCOMPARE(count(device.db(), QStringLiteral("mm_com")), 0);
    }

    void enterClosesWithoutSavingTheChoices() {
        start(0, true);
        onShown(QStringLiteral("FrmGetDb"), [](QDialog* form) {
            control<QCheckBox>(form, "e_mm_com")->setChecked(false);
            QTest::keyClick(form, Qt::Key_Return);
        });
        OpenScreen(device.terminal(), QStringLiteral("FrmGetDb"));
        // Enter closes the screen without storing the unticked box, so get_mm_com is still set.
        // Closing with b_close, as below, does store the box.
        QVERIFY(device.settings().get_mm_com);
        onShown(QStringLiteral("FrmGetDb"), [](QDialog* form) {
            control<QCheckBox>(form, "e_mm_com")->setChecked(false);
            tap(form, "b_close");
        });
        OpenScreen(device.terminal(), QStringLiteral("FrmGetDb"));
        QVERIFY(!device.settings().get_mm_com);
    }

    void everyMasterArrivesFromThePcServer() {
        const ServerTestDatabase serverDatabase;
        QVERIFY2(serverDatabase.isValid(), qPrintable(serverDatabase.error()));
        Database serverDb(QStringLiteral("pc"), nullptr);
        // The server database gets its schema and demo rows before the server starts listening, so
        // every master table has rows to send.
        server::OpenServerDatabase(serverDb, serverDatabase.target());
        QVERIFY(server::CreateServerSchema(serverDb));
        QCOMPARE(server::LoadDemoData(serverDb, 40, QDate::currentDate()),
                 server::DemoLoad::Loaded);
        // The server's log callback discards every message.
        server::Server pc(serverDatabase.target(), [](const QString&) {});
        // The server listens on port 0, and the port it reports is then passed to start().
        QVERIFY(pc.listen(QHostAddress::LocalHost, 0));
        start(pc.port(), false);

        onShown(QStringLiteral("FrmGetDb"), [](QDialog* form) {
            checkAll(form);
            tap(form, "b_ok");
            // Polls for up to 10 s for each kind's o_ marker to appear, one marker per ticked
            // checkbox.
            for (const char* marker :
                 {"o_mm_item", "o_id_mst", "o_part_cd", "o_mm_com", "o_mm_cust"})
                QTRY_VERIFY_WITH_TIMEOUT(control(form, marker)->isVisible(), 10000);
            QTRY_VERIFY(control(form, "b_ok")->isEnabled());
            saveSnapshot(form, QStringLiteral("FrmGetDb-done"));
            tap(form, "b_close");
        });
        OpenScreen(device.terminal(), QStringLiteral("FrmGetDb"));
        // A table must be non-empty on the server, so that an equal count cannot pass as zero
        // equals zero.
        for (const QString& table : MasterTables) {
            QVERIFY2(count(serverDb, table) > 0, qPrintable(table));
            QCOMPARE(count(device.db(), table), count(serverDb, table));
        }
    }

    // b_DelGet empties the downloaded masters and is checked on mm_cust. b_DelSend empties
    // recorded work and is checked on tt_buy. The done column holds the exact notice text that
    // must follow.
    void deletions_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("done");
        QTest::newRow("downloaded masters") << "b_DelGet"
                                            << "mm_cust"
                                            << "수신데이타를 삭제하였습니다.";
        QTest::newRow("recorded work") << "b_DelSend"
                                       << "tt_buy"
                                       << "모든 작업 데이타를 삭제하였습니다.";
    }
    void deletions() {
        QFETCH(QString, button);
        QFETCH(QString, table);
        QFETCH(QString, done);
        start(0, true);
        Database& db = device.db();
        // Inserts one row, using item_cd as the column for tt_buy and cust_cd for mm_cust.
        QVERIFY(db.ExecSql(
            db.QyInsert,
            QStringLiteral("insert into %1 (%2) values ('1')")
                .arg(table, table == QLatin1String("tt_buy") ? u"item_cd"_s : u"cust_cd"_s)));
        QString asked;
        const QString said = deleteThrough(button.toLatin1().constData(), &asked);
        // The confirmation question must ask before anything is deleted.
        QVERIFY(asked.contains(QStringLiteral("삭제 하시겠습니까?")));
        QCOMPARE(said, done);
        QCOMPARE(count(db, table), 0);
    }

    void failedDeletionSaysWhatWasNotEmptied() {
        start(0, true);
        Database& db = device.db();
        QVERIFY(
            db.ExecSql(db.QyInsert, QStringLiteral("insert into mm_com (com_cd) values ('1')")));
        // Dropping mm_cust makes the attempt to empty it fail, while the other tables can still be
        // emptied.
        QVERIFY(db.ExecSql(db.QyInsert, QStringLiteral("drop table mm_cust")));
        const QString said = deleteThrough("b_DelGet");
        // The notice lists the emptied tables, then a marker, then the tables that were not
        // emptied. mm_cust and ds_id_mst are the tables listed after the marker.
        QVERIFY(said.contains(QStringLiteral("mm_com, mm_items")));
        QVERIFY(said.contains(QStringLiteral("[삭제 안됨]\nmm_cust, ds_id_mst")));
        // A failure on one table does not stop mm_com from being emptied.
        QCOMPARE(count(db, QStringLiteral("mm_com")), 0);
    }
};

QTEST_MAIN(TestFrmGetDb)
#include "test_frmgetdb.moc"
