/*
 * Tests the promotion and label-print storage functions against a fresh database file for each
 * slot, upgraded to the terminal schema and filled with three items. init builds the Database and
 * requires UpgradeDatabase to report no errors. cleanup drops the object and deletes the file, so
 * the next slot starts empty. record saves one row to mm_bar through RecordPromotion or to
 * tt_barprint through RecordBarPrint, which lets data-driven slots run the same checks over both
 * tables. The slots cover date arithmetic, replacing an item's promotion, saves that fail midway,
 * listing and counting by search text, and price formatting.
 */
#include "core/database.h"
#include "store/base/barprint.h"
#include "store/base/itemmaster.h"
#include "store/base/promotions.h"
#include "support/testsql.h"
#include "terminal/schema.h"

#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

// The statements of the promotion and label-print screens on a database with the terminal's
// schema.
class TestItemRows : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Recreated by init for every slot.
    std::unique_ptr<Database> db;

    // Uses the shared start and end time constants and whole-unit prices. A cost of 800 is stored
    // in mm_bar as 800.
    Promotion promotion(const QString& code, const char* from, const char* to, int cost, int sale) {
        return {code,
                QLatin1String(from),
                PromotionStartTime,
                QLatin1String(to),
                PromotionEndTime,
                Fixed::fromWhole(cost),
                Fixed::fromWhole(sale)};
    }
    // Any table other than mm_bar goes to RecordBarPrint. The promotion values are fixed, so only
    // the code varies.
    void record(const QString& table, const QString& code) {
        if (table == "mm_bar"_L1)
            QVERIFY(RecordPromotion(*db, promotion(code, "2024-05-01", "2024-05-08", 900, 1000)));
        else
            QVERIFY(RecordBarPrint(*db, code));
    }

private Q_SLOTS:
    void init() {
        db = std::make_unique<Database>(u"rows"_s, Database::Logger());
        db->setFile(dir.filePath(u"mvPda.db"_s));
        QCOMPARE(UpgradeDatabase(*db), QStringList());
        execSql(*db,
                u"insert into mm_items (item_cd, item_nm) values ('8801111000011', '하늘우유'), "
                "('2200000000019', '생수 880ml'), ('4500000000012', '가나초콜릿')"_s);
    }
    void cleanup() {
        db.reset();
        // Deleting the file after the reset lets the next init build the schema from nothing.
        QFile::remove(dir.filePath(u"mvPda.db"_s));
    }

    void endDateAfterDays_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("end");
        QTest::newRow("within a month") << "2024-05-01" << 7 << "2024-05-08";
        // 2024-01-31 plus 29 days reaches Feb 29, and one more day gives Mar 1.
        QTest::newRow("over a leap February") << "2024-01-31" << 30 << "2024-03-01";
        QTest::newRow("onto Feb 29") << "2024-02-28" << 1 << "2024-02-29";
        QTest::newRow("from Feb 29") << "2024-02-29" << 1 << "2024-03-01";
        QTest::newRow("no Feb 29 in 2023") << "2023-02-28" << 1 << "2023-03-01";
        QTest::newRow("month end to month end") << "2024-04-30" << 1 << "2024-05-01";
        QTest::newRow("into the next year") << "2024-12-31" << 2 << "2025-01-02";
        // Empty input and an impossible date both give an empty string.
        QTest::newRow("no start date") << "" << 7 << "";
        QTest::newRow("not a date") << "2024-02-30" << 1 << "";
    }
    void endDateAfterDays() {
        QFETCH(QString, start);
        QFETCH(int, days);
        QFETCH(QString, end);
        QCOMPARE(DateAfterDays(start, days), end);
    }

    // A second save for the same item replaces the first, leaving only the June row with times
    // 01:00 and 23:59, whole prices and unsent_fg 1.
    void promotionIsOneRowPerItem() {
        QVERIFY(RecordPromotion(
            *db, promotion(u"8801111000011"_s, "2024-05-01", "2024-05-08", 900, 1000)));
        QVERIFY(RecordPromotion(
            *db, promotion(u"8801111000011"_s, "2024-06-01", "2024-06-30", 800, 950)));
        QCOMPARE(queryRows(*db, u"select item_cd, ev_f_date, ev_f_time, ev_t_date, ev_t_time, "
                                "ev_cost_pp, ev_sale_pp, unsent_fg from mm_bar"_s),
                 QStringList{u"8801111000011|2024-06-01|01:00|2024-06-30|23:59|800|950|1"_s});
        const std::optional<Promotion> found = FindPromotion(*db, u"8801111000011"_s);
        QVERIFY(found);
        QCOMPARE(found->sale, Fixed::fromWhole(950));
        // An item without a promotion gives an empty optional.
        QVERIFY(!FindPromotion(*db, u"2200000000019"_s));
    }

    // The delete and the insert of a save are one transaction.
    void refusedInsertKeepsTheRowBefore_data() {
        QTest::addColumn<QString>("table");
        QTest::newRow("promotion") << "mm_bar";
        QTest::newRow("print request") << "tt_barprint";
    }
    // The trigger is created only after the first save, so that save succeeds. On the second save
    // the delete runs but the insert aborts, and an unchanged table shows the delete did not
    // persist.
    void refusedInsertKeepsTheRowBefore() {
        QFETCH(QString, table);
        record(table, u"8801111000011"_s);
        const QStringList before = queryRows(*db, u"select * from "_s + table);
        execSql(*db, u"create trigger refuse before insert on %1 begin "
                     "select raise(abort, 'refused'); end"_s.arg(table));
        const bool saved = table == "mm_bar"_L1
                               ? RecordPromotion(*db, promotion(u"8801111000011"_s, "2024-06-01",
                                                                "2024-06-30", 1, 2))
                               : RecordBarPrint(*db, u"8801111000011"_s);
        QVERIFY(!saved);
        QCOMPARE(queryRows(*db, u"select * from "_s + table), before);
    }

    void searchByCodeOrName_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        for (const char* table : {"mm_bar", "tt_barprint"}) {
            const QString t = QLatin1String(table);
            // The expected order is the reverse of the order the codes were recorded in. The code
            // 999… has no master row.
            QTest::addRow("%s, everything", table)
                << t << ""
                << QStringList{u"9990000000001"_s, u"4500000000012"_s, u"2200000000019"_s,
                               u"8801111000011"_s};
            // 880 matches the code 8801111000011 and the name 생수 880ml of 2200000000019.
            QTest::addRow("%s, 880 in a code and a name", table)
                << t << "880" << QStringList{u"2200000000019"_s, u"8801111000011"_s};
            QTest::addRow("%s, a piece of a name", table)
                << t << "우유" << QStringList{u"8801111000011"_s};
            QTest::addRow("%s, an item missing from the master by its code", table)
                << t << "999" << QStringList{u"9990000000001"_s};
            QTest::addRow("%s, nothing", table) << t << "없음" << QStringList{};
            // Quote characters must match as literal text, so nothing is found.
            QTest::addRow("%s, quotes are text", table) << t << "' or ''='" << QStringList{};
        }
    }
    void searchByCodeOrName() {
        QFETCH(QString, table);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        for (const QString& code :
             {u"8801111000011"_s, u"2200000000019"_s, u"4500000000012"_s, u"9990000000001"_s})
            record(table, code);
        QStringList listed;
        if (table == "mm_bar"_L1) {
            const auto promotions = ListPromotions(*db, text);
            QVERIFY(promotions);
            for (const ListedPromotion& p : *promotions)
                listed << p.itemCd;
            // The count for the same text must equal the number of rows found.
            QCOMPARE(CountPromotions(*db, text), std::optional<qint64>(found.size()));
        } else {
            const auto requests = ListBarPrints(*db, text);
            QVERIFY(requests);
            for (const ListedBarPrint& r : *requests)
                listed << r.itemCd;
            QCOMPARE(CountBarPrints(*db, text), std::optional<qint64>(found.size()));
        }
        QCOMPARE(listed, found);
    }

    // A master downloaded with a code twice: the item is listed and counted once, with the
    // name of its first master row.
    void codeTwiceInTheMasterIsListedOnce_data() {
        QTest::addColumn<QString>("table");
        QTest::newRow("promotion") << "mm_bar";
        QTest::newRow("print request") << "tt_barprint";
    }
    void codeTwiceInTheMasterIsListedOnce() {
        QFETCH(QString, table);
        // A second master row for 8801111000011 under a longer name.
        execSql(*db, u"insert into mm_items (item_cd, item_nm) values ('8801111000011', "
                     "'하늘우유 1L')"_s);
        record(table, u"8801111000011"_s);
        record(table, u"2200000000019"_s);
        for (const QString& text : {QString(), u"우유"_s}) {
            QStringList listed;
            if (table == "mm_bar"_L1) {
                const auto promotions = ListPromotions(*db, text);
                QVERIFY(promotions);
                for (const ListedPromotion& p : *promotions)
                    listed << p.itemCd + u'|' + p.itemNm;
                QCOMPARE(CountPromotions(*db, text), std::optional<qint64>(listed.size()));
            } else {
                const auto requests = ListBarPrints(*db, text);
                QVERIFY(requests);
                for (const ListedBarPrint& r : *requests)
                    listed << r.itemCd + u'|' + r.itemNm;
                QCOMPARE(CountBarPrints(*db, text), std::optional<qint64>(listed.size()));
            }
            // With 우유 both master rows match by name, yet the item appears once, named after the
            // first row.
            const QStringList expected = text.isEmpty() ? QStringList{u"2200000000019|생수 880ml"_s,
                                                                      u"8801111000011|하늘우유"_s}
                                                        : QStringList{u"8801111000011|하늘우유"_s};
            QCOMPARE(listed, expected);
        }
    }

    void listedPromotionCarriesNameDatesAndPrice() {
        QVERIFY(RecordPromotion(
            *db, promotion(u"8801111000011"_s, "2024-05-01", "2024-05-08", 11000, 12500)));
        const QList<ListedPromotion> listed = ListPromotions(*db, {}).value();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0].itemNm, u"하늘우유"_s);
        QCOMPARE(listed[0].fromDate, u"2024-05-01"_s);
        QCOMPARE(listed[0].toDate, u"2024-05-08"_s);
        // Whole units of 12500 come back through NumToStr as 12,500.
        QCOMPARE(NumToStr(listed[0].sale), u"12,500"_s);
    }

    void priceIsRightAlignedInFourteen_data() {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("shown");
        // Raw values carry four decimal places, so 15000000 raw is 1500 units, padded to 14
        // characters with 9 spaces.
        QTest::newRow("1500") << qint64(15000000) << "         1,500";
        QTest::newRow("zero") << qint64(0) << "             0";
        // 12345678 raw is 1234.5678, which is shown rounded to 1,235.
        QTest::newRow("decimals dropped") << qint64(12345678) << "         1,235";
        QTest::newRow("millions") << qint64(123456780000) << "    12,345,678";
    }
    void priceIsRightAlignedInFourteen() {
        QFETCH(qint64, raw);
        QFETCH(QString, shown);
        QCOMPARE(FormatPrice(Fixed::fromRaw(raw)), shown);
    }
};

QTEST_MAIN(TestItemRows)
#include "test_itemrows.moc"
