/*
 * Exercises MasterDownload, which turns the frames of a master sent from the PC into the rows of
 * one table and tells a DownloadView what to show. init gives every test a new database file
 * upgraded to the schema, holding one old vendor row 'OLD' in mm_com, and a fresh RecordingView.
 * Tests feed a start frame, row frames and an end frame through HandleFrame, then read the table
 * back with scalar and compare the recorded lines, progress, done tables and request switches.
 * Others end the connection midway, restart a master, lock the file, leave dl_stage_* tables
 * behind or hold a transaction open.
 */
#include "core/database.h"
#include "core/eventlog.h"
#include "link/base/catalogue.h"
#include "link/base/codes.h"
#include "link/base/frame.h"
#include "link/net/download.h"
#include "terminal/schema.h"

#include <QDate>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// Records what the download screen would show.
struct RecordingView : DownloadView {
    // One entry per call, in order, so a download that switches the request off at its start and
    // on at its end records {false, true}.
    QList<bool> requestEnabled;
    // Every reported count in turn, repeats included, since the tests compare the whole sequence.
    QList<int> progress;
    QStringList lines;
    QStringList done;
    void setRequestEnabled(bool enabled) override { requestEnabled << enabled; }
    void showStart(const QString&, int) override {}
    void showProgress(int count) override { progress << count; }
    void showLine(const QString& line) override { lines << line; }
    // Keeps only the table name of each master the download reports finished.
    void showDone(const catalogue::Download& master) override { done << master.table; }
};

Frame frame(const QString& code, const QString& data) {
    return Frame{code, data};
}

// Builds a six-field vendor row: n padded to six digits (2 gives "000002"), "거래처" followed by n,
// and four empty fields. With finalEot false the last character RowData produced is cut off before
// the row is sent.
QString vendor(int n, bool finalEot = true) {
    const QString data = RowData({QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')),
                                  QStringLiteral("거래처%1").arg(n), u""_s, u""_s, u""_s, u""_s});
    return finalEot ? data : data.chopped(1);
}

} // namespace

class TestMasterDownload : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    EventLog log;
    std::unique_ptr<Database> db;
    std::unique_ptr<MasterDownload> download;
    RecordingView view;

    QString scalar(const QString& sql) {
        db->OpenQuery(db->QySelect, sql);
        return db->QySelect.next() ? db->QySelect.value(0).toString() : QStringLiteral("<none>");
    }
    // QVERIFY here returns only from feed: a frame HandleFrame does not claim fails the test, but
    // the calling test goes on.
    void feed(const Frame& f) { QVERIFY(download->HandleFrame(f)); }
    // The table's columns (name, type, not null, key) and its indexes with their columns.
    static QStringList shape(Database& database, const QString& table) {
        QStringList lines;
        const auto columns = database.SelectRecords(u"select name, type, \"notnull\", pk from "
                                                    u"pragma_table_info(?)"_s,
                                                    {table});
        // Each index becomes one record of its name, its unique flag and its columns joined by
        // commas, ordered by index name so both databases list them alike.
        const auto indexes = database.SelectRecords(
            u"select l.name, l.\"unique\", group_concat(i.name) from pragma_index_list(?) l, "
            u"pragma_index_info(l.name) i group by l.name order by l.name"_s,
            {table});
        if (!columns || !indexes)
            return {u"unreadable"_s};
        // Column lines come first, then index lines, each record's values joined by spaces.
        for (const QSqlRecord& record : *columns + *indexes) {
            QStringList values;
            for (int i = 0; i < record.count(); ++i)
                values << record.value(i).toString();
            lines << values.join(u' ');
        }
        return lines;
    }
    // Feeds count rows numbered from `from` on; even numbers keep the full row and odd ones lose
    // their last character, so vendors(2, 10) sends 000010 in full and 000011 cut.
    void vendors(int count, int from = 1) {
        for (int n = from; n < from + count; ++n)
            feed(frame(codes::from_pc::VendorRow, vendor(n, n % 2 == 0)));
    }

private Q_SLOTS:
    // The temporary directory is emptied and made again before each test, so every test opens a
    // new mvPda.db, and the event log writes into the same folder.
    void init() {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        log.setFolder(dir.path());
        const Database::Logger logger = [this](const QString& text) { return log.write(text); };
        db = std::make_unique<Database>(QStringLiteral("download"), logger);
        db->setFile(dir.filePath(QStringLiteral("mvPda.db")));
        // UpgradeDatabase returns the problems it met; an empty list means the schema was built.
        QCOMPARE(UpgradeDatabase(*db), QStringList());
        // The one old row shows whether a download replaced mm_com or left it as it was.
        QVERIFY(db->ExecSql(
            db->QyInsert,
            QStringLiteral("insert into mm_com (com_cd, com_nm) values ('OLD', '옛 거래처')")));
        download = std::make_unique<MasterDownload>(*db, logger);
        // The same member serves every test, so its lists are emptied before the download is given
        // it.
        view = RecordingView();
        download->setView(&view);
    }
    // The download is released before the database it was constructed from.
    void cleanup() {
        download.reset();
        db.reset();
    }

    void masterReplacesTheTableWithProgress() {
        // More rows than one staging batch, and a last batch that is not full.
        feed(frame(codes::from_pc::VendorsStart, QStringLiteral("2500")));
        vendors(2500);
        // After all 2500 rows but before the end frame, the old row is still in mm_com.
        QCOMPARE(scalar(QStringLiteral("select count(*) from mm_com where com_cd = 'OLD'")),
                 QStringLiteral("1"));
        // After the end frame the old row is gone and exactly the 2500 new rows remain.
        feed(frame(codes::from_pc::VendorsEnd, QStringLiteral("x11")));
        // Expected: a count every 100 rows, 100 to 2500 (25 values), then one more 2500 when the
        // master ends, 26 entries in all.
        QList<int> progress;
        for (int n = 100; n <= 2500; n += 100)
            progress << n;
        progress << 2500;
        QCOMPARE(view.progress, progress);
        QCOMPARE(scalar(QStringLiteral("select count(*) from mm_com")), QStringLiteral("2500"));
        QCOMPARE(scalar(QStringLiteral("select com_nm from mm_com where com_cd = '000002'")),
                 QStringLiteral("거래처2"));
        QCOMPARE(view.done, QStringList{QStringLiteral("mm_com")});
        QCOMPARE(view.lines,
                 (QStringList{u"거래처 마스타 >> total:2500"_s, u"거래처 마스타 >> saving.."_s,
                              u"거래처 마스타 >> ok.."_s, u"----------------------------"_s}));
        QCOMPARE(view.requestEnabled, (QList<bool>{false, true}));
    }

    // A count of 0 shows no "total" line and mm_com keeps its old row, yet the request ends
    // switched on and the master is still reported done.
    void zeroRowsKeepTheTable() {
        feed(frame(codes::from_pc::VendorsStart, QStringLiteral("0")));
        feed(frame(codes::from_pc::VendorsEnd, QStringLiteral("x11")));
        QCOMPARE(scalar(QStringLiteral("select com_cd from mm_com")), QStringLiteral("OLD"));
        QCOMPARE(view.requestEnabled.value(0), true);
        // It ends on the screen as every other master does.
        QCOMPARE(view.done, QStringList{QStringLiteral("mm_com")});
        QCOMPARE(view.lines,
                 (QStringList{u"거래처 마스타 >> saving.."_s, u"거래처 마스타 >> ok.."_s,
                              u"----------------------------"_s}));
    }

    // With one of three announced rows in, the vendor master reports "저장 안됨 (1/3)" before the
    // lost-connection line, then the masters not received are named. ds_big is named in neither
    // row, though Expect lists it.
    void connectionEndedMidDownloadSaysWhatDidNotArrive_data() {
        QTest::addColumn<int>("vendorsBeforeTheEnd"); // -1: the vendors had not started
        QTest::addColumn<QStringList>("lines");
        const QString lost = u"PC 연결이 끊어져 수신이 중단되었습니다."_s;
        const QString rule = u"----------------------------"_s;
        QTest::newRow("in the middle of a master")
            << 1
            << QStringList{u"거래처 마스타 >> total:3"_s, u"거래처 마스타 >> 저장 안됨 (1/3)"_s,
                           lost, u"수신 안됨: 상품마스타"_s, rule};
        QTest::newRow("before any master started")
            << -1 << QStringList{lost, u"수신 안됨: 거래처 마스타, 상품마스타"_s, rule};
    }
    void connectionEndedMidDownloadSaysWhatDidNotArrive() {
        QFETCH(int, vendorsBeforeTheEnd);
        QFETCH(QStringList, lines);
        // Expect names the masters this download should bring; the closing line lists those that
        // did not arrive.
        download->Expect({u"mm_com"_s, u"mm_items"_s, u"ds_big"_s});
        if (vendorsBeforeTheEnd >= 0) {
            feed(frame(codes::from_pc::VendorsStart, QStringLiteral("3")));
            vendors(vendorsBeforeTheEnd);
        }
        // Ending the connection drops the partial master: the request is switched back on, mm_com
        // keeps its old row and nothing is reported done.
        download->ConnectionEnded();
        QCOMPARE(view.lines, lines);
        QCOMPARE(view.requestEnabled.last(), true);
        QCOMPARE(scalar(QStringLiteral("select com_cd from mm_com")), QStringLiteral("OLD"));
        QVERIFY(view.done.isEmpty());
        // Rows still arriving from the old stream store nothing; a second end says nothing.
        view.lines.clear();
        vendors(2);
        download->ConnectionEnded();
        QVERIFY(view.lines.isEmpty());
    }

    // Once every expected master is stored, ending the connection shows no line and leaves the
    // request switch alone; both lists are cleared first so only ConnectionEnded's own effects are
    // checked.
    void connectionEndedAfterEverythingArrivedSaysNothing() {
        download->Expect({u"mm_com"_s});
        feed(frame(codes::from_pc::VendorsStart, QStringLiteral("1")));
        vendors(1);
        feed(frame(codes::from_pc::VendorsEnd, QStringLiteral("x11")));
        view.lines.clear();
        view.requestEnabled.clear();
        download->ConnectionEnded();
        QVERIFY(view.lines.isEmpty());
        QVERIFY(view.requestEnabled.isEmpty());
    }

    void secondStartAbandonsTheFirst() {
        feed(frame(codes::from_pc::VendorsStart, QStringLiteral("3")));
        vendors(2);
        // A second start while the first has 2 of its 3 rows drops the first, reported as "저장 안됨
        // (2/3)", and the end stores only the rows after it, 000010 and 000011.
        feed(frame(codes::from_pc::VendorsStart, QStringLiteral("2")));
        vendors(2, 10);
        feed(frame(codes::from_pc::VendorsEnd, QStringLiteral("x11")));
        QCOMPARE(scalar(QStringLiteral("select group_concat(com_cd) from mm_com")),
                 QStringLiteral("000010,000011"));
        QVERIFY(view.lines.contains(QStringLiteral("거래처 마스타 >> 저장 안됨 (2/3)")));
    }

    void abandonedMasterKeepsItsRowsAndIsNotDone() {
        feed(frame(codes::from_pc::ItemsStart, QStringLiteral("2")));
        feed(frame(codes::from_pc::ItemRow, RowData({u"8801"_s, u"라면"_s})));
        // A vendor start while the items master is open abandons it, so the later ItemsEnd stores
        // nothing and mm_items is not reported done.
        feed(frame(codes::from_pc::VendorsStart, QStringLiteral("1")));
        vendors(1);
        feed(frame(codes::from_pc::ItemsEnd, QStringLiteral("x03")));
        QCOMPARE(scalar(QStringLiteral("select count(*) from mm_items")), QStringLiteral("0"));
        QVERIFY(!view.done.contains(QStringLiteral("mm_items")));
    }

    void saveDuringADownloadKeepsBoth() {
        feed(frame(codes::from_pc::VendorsStart, QStringLiteral("2")));
        vendors(1);
        // A sale saved to tt_buy between two vendor rows survives the replacement of mm_com, and
        // the master still completes with both rows.
        QVERIFY(db->ExecSql(db->QyInsert,
                            QStringLiteral("insert into tt_buy (buy_dt, com_cd, item_cd, buy_cnt) "
                                           "values ('2026-12-15', '000001', '8801', 3)")));
        vendors(1, 2);
        feed(frame(codes::from_pc::VendorsEnd, QStringLiteral("x11")));
        QCOMPARE(scalar(QStringLiteral("select count(*) from mm_com")), QStringLiteral("2"));
        QCOMPARE(scalar(QStringLiteral("select buy_cnt from tt_buy")), QStringLiteral("3"));
        QCOMPARE(view.done, QStringList{QStringLiteral("mm_com")});
    }

    void failedRowsAreReportedNotDone() {
        feed(frame(codes::from_pc::VendorsStart, QStringLiteral("3")));
        // A row the staging table refuses while the rows arrive.
        QVERIFY(db->ExecSql(
            db->QyInsert,
            QStringLiteral("create trigger refuse before insert on dl_stage_mm_com when "
                           "new.com_cd = '000002' begin select raise(abort, 'no'); end")));
        // The trigger is on dl_stage_mm_com and is created after the start frame, so the staging
        // table exists once the start is handled; it refuses row 000002 only.
        vendors(3);
        feed(frame(codes::from_pc::VendorsEnd, QStringLiteral("x11")));
        // The two staged rows replace the old one, but the screen shows "2/3 저장" and a partial
        // failure, and the master is not reported done.
        QCOMPARE(scalar(QStringLiteral("select count(*) from mm_com")), QStringLiteral("2"));
        QVERIFY(view.done.isEmpty());
        QVERIFY(view.lines.contains(QStringLiteral("거래처 마스타 >> 2/3 저장")));
        QVERIFY(view.lines.contains(QStringLiteral("거래처 마스타 >> 일부 자료 저장 실패")));
    }

    // Another program holding the file's write lock at the end: nothing can be written, so the
    // master keeps its rows; the next download stores its own.
    void aDatabaseLockedAtTheEndKeepsTheOldRows() {
        // A busy timeout of 0 makes the download's connection fail at once on a lock instead of
        // waiting.
        db->setFile(dir.filePath(QStringLiteral("mvPda.db")),
                    QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        // A second connection under its own name opens the same file; "begin immediate" on it
        // takes the write lock just before the end frame.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), u"other"_s);
        other.setDatabaseName(dir.filePath(QStringLiteral("mvPda.db")));
        QVERIFY(other.open());
        feed(frame(codes::from_pc::VendorsStart, QStringLiteral("3")));
        vendors(3);
        QSqlQuery lock(other);
        QVERIFY(lock.exec(QStringLiteral("begin immediate")));
        // The end frame cannot write, so mm_com keeps only OLD and the screen says the old data is
        // kept.
        feed(frame(codes::from_pc::VendorsEnd, QStringLiteral("x11")));
        QVERIFY(lock.exec(QStringLiteral("rollback")));
        QCOMPARE(scalar(QStringLiteral("select group_concat(com_cd) from mm_com")),
                 QStringLiteral("OLD"));
        QVERIFY(view.done.isEmpty());
        QVERIFY(view.lines.contains(QStringLiteral("거래처 마스타 >> 저장 실패, 기존 자료 유지")));

        // With the lock released, a new download of the same master stores its two rows and is
        // reported done.
        feed(frame(codes::from_pc::VendorsStart, QStringLiteral("2")));
        vendors(2);
        feed(frame(codes::from_pc::VendorsEnd, QStringLiteral("x11")));
        QCOMPARE(scalar(QStringLiteral("select group_concat(com_cd) from mm_com")),
                 QStringLiteral("000001,000002"));
        QCOMPARE(view.done, QStringList{QStringLiteral("mm_com")});
        // The query and connection handle are dropped before removeDatabase, which Qt warns about
        // while a connection is still in use.
        lock = QSqlQuery();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"other"_s);
    }

    // The table a download leaves is the one the schema makes: the same columns in the same
    // order with their types, the key index, and no other table beside it.
    void aStoredMasterHasTheTableOfTheSchema_data() {
        QTest::addColumn<QString>("table");
        for (const catalogue::Download& master : catalogue::Downloads())
            QTest::newRow(qPrintable(master.table)) << master.table;
    }
    void aStoredMasterHasTheTableOfTheSchema() {
        QFETCH(QString, table);
        const catalogue::Download& master = catalogue::DownloadOf(table);
        QStringList row;
        // One value per field, "1", "2" and so on, so the row fits the master's field count.
        for (qsizetype i = 0; i < master.fields.size(); ++i)
            row << QString::number(i + 1);
        // A counted master starts with a count of 1; an uncounted one, like every end frame here,
        // carries its own code as data.
        feed(frame(master.start, master.counted ? u"1"_s : master.start));
        feed(frame(master.row, RowData(row)));
        feed(frame(master.end, master.end));
        QCOMPARE(scalar(u"select count(*) from "_s + table), QStringLiteral("1"));

        // A database built only by UpgradeDatabase gives the shape the schema makes, to compare
        // with what the download left.
        Database fresh(QStringLiteral("fresh"), {});
        fresh.setFile(dir.filePath(QStringLiteral("fresh.db")));
        UpgradeDatabase(fresh);
        QCOMPARE(shape(*db, table), shape(fresh, table));
        // The backslash escape makes '_' literal; unescaped, it would match any one character.
        QCOMPARE(scalar(QStringLiteral("select count(*) from sqlite_master where name like "
                                       "'dl\\_stage%' escape '\\'")),
                 QStringLiteral("0"));
    }

    void anAbandonedMasterLeavesNoStagingTable() {
        feed(frame(codes::from_pc::VendorsStart, QStringLiteral("3")));
        vendors(2);
        download->ConnectionEnded();
        // The abandoned master's staging table is gone: no name starts with dl_stage, so
        // group_concat gives NULL, which scalar reads as an empty string.
        QCOMPARE(scalar(QStringLiteral("select group_concat(name) from sqlite_master where "
                                       "name like 'dl\\_stage%' escape '\\'")),
                 QString());
        QCOMPARE(scalar(QStringLiteral("select com_cd from mm_com")), QStringLiteral("OLD"));
    }

    // A staging table that a crash left behind, even of another layout, does not stop the next
    // download of its master.
    void aStagingTableLeftByACrashIsReplaced() {
        // The leftover has a single column and a row 'HALF'; the result holds only the download's
        // own two rows.
        QVERIFY(db->ExecSql(db->QyInsert,
                            QStringLiteral("create table dl_stage_mm_com (com_cd varchar(18))")));
        QVERIFY(db->ExecSql(db->QyInsert,
                            QStringLiteral("insert into dl_stage_mm_com values ('HALF')")));
        feed(frame(codes::from_pc::VendorsStart, QStringLiteral("2")));
        vendors(2);
        feed(frame(codes::from_pc::VendorsEnd, QStringLiteral("x11")));
        QCOMPARE(scalar(QStringLiteral("select group_concat(com_cd) from mm_com")),
                 QStringLiteral("000001,000002"));
        QCOMPARE(view.done, QStringList{QStringLiteral("mm_com")});
    }

    void aScreenTransactionOpenAtTheEndIsLeftAlone() {
        feed(frame(codes::from_pc::VendorsStart, QStringLiteral("1")));
        vendors(1);
        // The screen's transaction stays open on the same database while the end frame arrives.
        Transaction screen(*db);
        QVERIFY(screen.exec(QStringLiteral("insert into tt_buy (buy_dt, com_cd, item_cd, buy_cnt) "
                                           "values ('2026-12-15', '000001', '8801', 3)")));
        // The download leaves that transaction alone: the screen then commits its tt_buy row, and
        // the master is not reported done.
        feed(frame(codes::from_pc::VendorsEnd, QStringLiteral("x11")));
        QVERIFY(screen.commit());
        QCOMPARE(scalar(QStringLiteral("select buy_cnt from tt_buy")), QStringLiteral("3"));
        QVERIFY(view.done.isEmpty());
    }

    void mastersWithoutCountAreQuiet_data() {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("row");
        // Each row lists the start, row and end codes in the order they are fed.
        QTest::newRow("meat kinds") << QStringList{u"x38"_s, u"x40"_s, u"x39"_s} << "ds_big"
                                    << RowData({u"01"_s, u"한우"_s});
        QTest::newRow("sub-kinds") << QStringList{u"x42"_s, u"x44"_s, u"x43"_s} << "ds_yuk"
                                   << RowData({u"01"_s, u"0101"_s, u"거세"_s});
        QTest::newRow("sexes") << QStringList{u"x49"_s, u"x51"_s, u"x50"_s} << "ds_sex"
                               << RowData({u"1"_s, u"암"_s});
        QTest::newRow("customer prices")
            << QStringList{u"x18"_s, u"x20"_s, u"x19"_s} << "CUST_PRICE"
            << RowData({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s,
                        u"10"_s});
    }
    void mastersWithoutCountAreQuiet() {
        QFETCH(QStringList, codes);
        QFETCH(QString, table);
        QFETCH(QString, row);
        for (const QString& code : codes)
            QVERIFY(download->HandleFrame(Frame{code, code == codes[1] ? row : code}));
        QCOMPARE(scalar(QStringLiteral("select count(*) from ") + table), QStringLiteral("1"));
        // Masters without a count show no line, and mm_com keeps its single old row.
        QVERIFY(view.lines.isEmpty());
        QCOMPARE(scalar(QStringLiteral("select count(*) from mm_com")), QStringLiteral("1"));
    }

    void startWithoutANumberIsSkipped() {
        // A start whose count is not a number is skipped, yet HandleFrame still claims its frames;
        // the rows and end after it store nothing.
        feed(frame(codes::from_pc::VendorsStart, QStringLiteral("many")));
        vendors(1);
        feed(frame(codes::from_pc::VendorsEnd, QStringLiteral("x11")));
        QCOMPARE(scalar(QStringLiteral("select com_cd from mm_com")), QStringLiteral("OLD"));
        // A proper start afterwards downloads normally, replacing OLD with 000001.
        feed(frame(codes::from_pc::VendorsStart, QStringLiteral("1")));
        vendors(1);
        feed(frame(codes::from_pc::VendorsEnd, QStringLiteral("x11")));
        QCOMPARE(scalar(QStringLiteral("select com_cd from mm_com")), QStringLiteral("000001"));
    }

    // x56 is not a download code, so HandleFrame returns false.
    void otherCodesAreNotDownloads() { QVERIFY(!download->HandleFrame(frame(u"x56"_s, u"x56"_s))); }
};

QTEST_GUILESS_MAIN(TestMasterDownload)
#include "test_masterdownload.moc"
