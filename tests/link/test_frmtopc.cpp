#include "core/appdb.h"
#include "core/ini.h"
#include "core/settings.h"
#include "shell/frmmain.h"
#include "shell/screens.h"
#include "link/base/linkstate.h"
#include "link/linkscreens.h"
#include "support/scriptedpeer.h"
#include "support/snapshot.h"
#include "support/testsql.h"
#include "support/uidriver.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace mvpda;

namespace {

qint64 count(const QString& table) {
    Database& db = Database1();
    db.OpenQuery(db.QySelect, QStringLiteral("select count(*) from ") + table);
    return db.QySelect.next() ? db.QySelect.value(0).toLongLong() : -1;
}

QStringList memo(QDialog* form) {
    return control<QPlainTextEdit>(form, "Memo1")->toPlainText().split(u'\n');
}

} // namespace

// The upload screen against a scripted PC on loopback.
class TestFrmToPc : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<TFrmMain> main;
    std::unique_ptr<ScriptedPeer> peer;

    void start(bool storeMode) {
        QDir().mkpath(dir.filePath(QStringLiteral("Flash Disk/Mivo/User")));
        const QString ini = dir.filePath(QStringLiteral("Flash Disk/Mivo/User/mvPda.ini"));
        IniWrite(ini, CommonSection, QStringLiteral("srv_port"), QString::number(peer->port()));
        IniWrite(ini, CommonSection, QStringLiteral("mart_fg"),
                 storeMode ? QStringLiteral("1") : QStringLiteral("0"));
        main = std::make_unique<TFrmMain>(dir.path());
        QVERIFY(main->startResult() == TFrmMain::Start::Running);
        QTRY_VERIFY_WITH_TIMEOUT(Connected, 5000);
        for (const char* table : {"tt_buy", "co_buy_ex", "mm_new_items", "tt_st", "co_stock",
                                  "co_sale", "mm_bar", "tt_barprint"})
            execSql(QStringLiteral("delete from ") + QLatin1String(table));
        main->MyLink.setAckWaitMs(400);
    }
    // Opens the screen, runs `work` on it and closes it with Enter.
    void onScreen(const std::function<void(QDialog*)>& work) {
        onShown(QStringLiteral("FrmToPc"), [&](QDialog* form) {
            work(form);
            QTest::keyClick(form, Qt::Key_Return);
        });
        QVERIFY(OpenScreen(QStringLiteral("FrmToPc")));
    }
    QStringList sentFrames() const {
        return peer->frames().filter(QRegularExpression(QStringLiteral("^(?!x56)")));
    }

private Q_SLOTS:
    void initTestCase() {
        CreateCommonDialogs();
        RegisterLinkScreens();
    }
    void init() {
        peer = std::make_unique<ScriptedPeer>();
        peer->answerProbes();
    }
    void cleanup() {
        main.reset();
        peer.reset();
    }
    void cleanupTestCase() { DestroyCommonDialogs(); }

    void eachKindGoesOutAsFrames_data() {
        QTest::addColumn<bool>("storeMode");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QString>("logged");
        QTest::newRow("purchases")
            << true << "b_buy"
            << QStringList{"insert into tt_buy values "
                           "('2026-12-15','000101','8801','0','0',1000,1330,3,3000,272.73,3000,"
                           "1000,24.81,'0','1')"}
            << ""
            << QStringList{"x26|1",
                           "x28|2026-12-15|000101|8801|0|1000|3|3000|272.73|1000|1330|0|0|",
                           "x27|x27"}
            << "매입 전송 OK";
        QTest::newRow("stock counts")
            << true << "b_stock"
            << QStringList{"insert into tt_st values ('8801','10:00:00',5,4,1,1000,1330,'0')"} << ""
            << QStringList{"x32|1", "x34|8801|10:00:00|5|4|1|1000|1330|", "x33|x33"}
            << "재고 전송 OK";
        QTest::newRow("promotions")
            << true << "b_Bargarn"
            << QStringList{"insert into mm_bar (item_cd, ev_f_date, ev_f_time, ev_t_date, "
                           "ev_t_time, ev_sale_pp, ev_cost_pp) values "
                           "('8801','2026-12-01','00:00:00','2026-12-31','23:59:59',900,700)"}
            << ""
            << QStringList{"x59|1", "x61|8801|2026-12-01|00:00:00|2026-12-31|23:59:59|700|900|",
                           "x60|x60"}
            << "행사상품 전송 OK";
        QTest::newRow("print requests")
            << true << "b_BarPrint" << QStringList{"insert into tt_barprint values ('8801', 2)"}
            << "" << QStringList{"x63|1", "x65|8801|", "x64|x64"} << "바코드인쇄 전송 OK";
        QTest::newRow("meat purchases acknowledged")
            << false << "b_buy"
            << QStringList{"insert into co_buy_ex values "
                           "('2026-12-15','200101','P1','002112345678','09:00:00','0','r_cod')"}
            << "x77"
            << QStringList{"x76|1", "x78|2026-12-15|09:00:00|200101|P1|002112345678|r_cod|",
                           "x77|x77"}
            << "매입(1건) >> 전송 완료..";
        QTest::newRow("carcass stock without answer")
            << false << "b_stock"
            << QStringList{"insert into co_stock values ('2026-12-15','P1','09:00:00','0','1')",
                           "insert into co_stock values ('2026-12-15','P2','09:00:01','0','1')"}
            << ""
            << QStringList{"x72|2", "x74|2026-12-15|P1|09:00:00|", "x74|2026-12-15|P2|09:00:01|",
                           "x73|x73"}
            << "재고(2건) >> 전송 실패..";
        QTest::newRow("shipments acknowledged")
            << false << "b_sale"
            << QStringList{"insert into co_sale (sale_dt, cust_cd, prod_no, sale_tm, sale_wt, "
                           "part_cd, big_cd, yuk_cd, sc_fg) values "
                           "('2026-12-15','200101','PR2612154101010123400001','09:00:00',12.34,'"
                           "410101','41','4101','0')"}
            << "x23"
            << QStringList{"cx02|1",
                           "cx04|0021|2026-12-15|200101|PR2612154101010123400001|09:00:00|12.34||"
                           "410101|||41|4101|||",
                           "cx03|x23"}
            << "출고(1건) >> 전송 완료..";
    }
    void eachKindGoesOutAsFrames() {
        QFETCH(bool, storeMode);
        QFETCH(QString, button);
        QFETCH(QStringList, rows);
        QFETCH(QString, answer);
        QFETCH(QStringList, frames);
        QFETCH(QString, logged);
        start(storeMode);
        for (const QString& row : rows)
            execSql(row);
        if (!answer.isEmpty())
            peer->answer(frames.last().section(u'|', 0, 0),
                         "\x02" + answer.toLatin1() + "\x01" + answer.toLatin1() + "\x03");
        QStringList lines;
        onScreen([&](QDialog* form) {
            tap(form, button.toLatin1().constData());
            lines = memo(form);
        });
        QCOMPARE(sentFrames(), frames);
        QCOMPARE(lines.last(), logged);
        QCOMPARE(count(rows[0].section(u' ', 2, 2)), qint64(rows.size()));
    }

    void nothingToSendSendsNothing() {
        start(true);
        QStringList lines;
        onScreen([&](QDialog* form) {
            tap(form, "b_BarPrint");
            lines = memo(form);
        });
        QCOMPARE(lines, (QStringList{"송신작업을 수행합니다.", "바코드인쇄 데이타 없음"}));
        QVERIFY(sentFrames().isEmpty());
    }

    void sendAllInStoreMode() {
        start(true);
        execSql(
            QStringLiteral("insert into mm_new_items (item_cd, item_nm, com_cd, cost_pp, sale_pp, "
                           "profit_rto) values ('2001', '새 상품', '000101', 1000, 1330, 24.81)"));
        peer->answer(QStringLiteral("x54"), "\x02x54\x01x54\x03");
        QStringList lines;
        onScreen([&](QDialog* form) {
            saveSnapshot(form, QStringLiteral("FrmToPc-store"));
            tap(form, "b_all");
            lines = memo(form);
        });
        QCOMPARE(lines, (QStringList{"매입 데이타 없음", "신상품 전송 OK", "재고 데이타 없음",
                                     "바코드인쇄 데이타 없음", "행사상품 데이타 없음", "ok..."}));
        QCOMPARE(sentFrames().mid(0, 3),
                 (QStringList{"x53|1", "x55|2001|새 상품|000101|1000|1330|24.81|", "x54|x54"}));
        QTRY_COMPARE(count(QStringLiteral("mm_new_items")), qint64(0));
    }

    void buttonsWaitWhileAnAcknowledgementIsAwaited() {
        start(false);
        execSql(
            QStringLiteral("insert into co_stock values ('2026-12-15','P1','09:00:00','0','1')"));
        bool disabledDuringWait = false;
        onScreen([&](QDialog* form) {
            QTimer::singleShot(250, form, [&] {
                disabledDuringWait = !control(form, "b_stock")->isEnabled() &&
                                     !control(form, "b_DelStock")->isEnabled();
            });
            tap(form, "b_stock");
            QVERIFY(control(form, "b_stock")->isEnabled());
        });
        QVERIFY(disabledDuringWait);
    }

    void serverUnreachable() {
        start(true);
        peer.reset();
        QStringList lines;
        onScreen([&](QDialog* form) {
            tap(form, "b_buy");
            lines = memo(form);
        });
        QCOMPARE(lines.last(), QStringLiteral("서버연결이 되지 않았음"));
    }

    void deleteAll() {
        start(true);
        for (const char* sql :
             {"insert into tt_buy (item_cd) values ('1')",
              "insert into tt_st (item_cd) values ('1')",
              "insert into mm_bar (item_cd) values ('1')",
              "insert into tt_barprint values ('1', 1)",
              "insert into co_sale (sale_dt, cust_cd, prod_no, sale_tm) values ('d','c','p','t')"})
            execSql(QLatin1String(sql));
        QStringList lines;
        onScreen([&](QDialog* form) {
            onShown(QStringLiteral("FrmMsg"), [](QDialog* question) { tap(question, "b_close"); });
            tap(form, "b_DelAll");
            QCOMPARE(count(QStringLiteral("tt_buy")), qint64(1));
            // A single delete still asks after a refused delete-all.
            bool asked = false;
            onShown(QStringLiteral("FrmMsg"), [&](QDialog* question) {
                asked = true;
                tap(question, "b_close");
            });
            tap(form, "b_DelBuy");
            QVERIFY(asked);
            onShown(QStringLiteral("FrmMsg"), [](QDialog* question) { tap(question, "b_ok"); });
            tap(form, "b_DelAll");
            lines = memo(form);
        });
        for (const char* table :
             {"co_sale", "tt_buy", "co_buy_ex", "tt_st", "mm_bar", "tt_barprint"})
            QCOMPARE(count(QLatin1String(table)), qint64(0));
        QCOMPARE(lines.mid(1),
                 (QStringList{"출고 데이타 삭제 OK", "매입 데이타 삭제 OK", "재고 데이타 삭제 OK",
                              "행사상품 데이타 삭제 OK", "바코드인쇄 데이타 삭제 OK"}));
    }
};

QTEST_MAIN(TestFrmToPc)
#include "test_frmtopc.moc"
