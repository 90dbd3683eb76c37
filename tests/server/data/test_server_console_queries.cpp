/*
 * Tests the console's queries over rows written straight into the upload tables with
 * storeConsoleRows, plus master rows inserted through the fixture. allRows reads one page of up to
 * 1000 rows of each query's selection and turns every cell into text with FieldText. Expected
 * results are therefore lists of strings. dayFilter narrows every query to a single day and, if
 * asked, a store; tests change its range or terminal to check what the filter leaves out.
 */
#include "core/database.h"
#include "server/consoledata.h"
#include "server/data/consolequeries.h"
#include "server/data/fieldtext.h"
#include "server/data/schema.h"
#include "server/data/serverdatabase.h"
#include "server/serverfixture.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

using Rows = QList<QStringList>;

// All stored rows fall on this day unless a test dates them otherwise.
const QDate Day(2026, 12, 15);

// The default, an empty store, shows the rows stored without a store; std::nullopt asks for every
// store, as storesAreApart checks.
server::ConsoleFilter dayFilter(const std::optional<QString>& store = QString()) {
    server::ConsoleFilter filter;
    filter.from = filter.to = Day;
    filter.store = store;
    return filter;
}

// Every row the selection reads, as text.
Rows allRows(Database& db, const server::ExportSelection& selection) {
    const std::optional<server::ConsoleRows> read = server::ReadConsoleRows(db, selection, 1, 1000);
    // A failed read becomes one row holding "unreadable", so the comparison fails and shows that
    // text.
    if (!read)
        return {{u"unreadable"_s}};
    Rows rows;
    for (const QVariantList& row : read->rows) {
        QStringList cells;
        for (const QVariant& value : row)
            cells << server::FieldText(value);
        rows << cells;
    }
    return rows;
}

// Unit prices are fixed at 1000 to buy and 1500 to sell, so a row's selling value is its count
// times 1500. A back of 1 puts the row among the returns, and isNew sets the new-item flag. The
// row is received at ten o'clock on its date.
ConsoleRow purchase(const QString& terminal, const QString& date, const QString& vendor,
                    const QString& item, const QString& count, const QString& amount,
                    const QString& back = u"0"_s, const QString& isNew = u"0"_s,
                    const QString& store = {}) {
    return {store,
            terminal,
            date + u" 10:00:00"_s,
            {{u"buy_dt"_s, date},
             {u"com_cd"_s, vendor},
             {u"item_cd"_s, item},
             {u"back_fg"_s, back},
             {u"buy_pp"_s, u"1000"_s},
             {u"buy_cnt"_s, count},
             {u"buy_amt"_s, amount},
             {u"sale_pp"_s, u"1500"_s},
             {u"new_item_fg"_s, isNew}}};
}

// counted and stock fill st_cnt and mm_cnt, and the difference checked below is counted minus
// stock, times cost; at is both the count's time and the time it was received.
ConsoleRow count(const QString& terminal, const QString& item, const QString& counted,
                 const QString& stock, const QString& cost, const QString& at = u"10:00:00"_s) {
    return {{},
            terminal,
            u"2026-12-15 "_s + at,
            {{u"item_cd"_s, item},
             {u"st_tm"_s, at},
             {u"st_cnt"_s, counted},
             {u"mm_cnt"_s, stock},
             {u"cost_pp"_s, cost}}};
}

} // namespace

Q_DECLARE_METATYPE(Rows)

class TestServerConsoleQueries : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // By vendor and item, named from the masters; returns apart; other days left out.
    void purchasesByVendorAndItem() {
        ServerFixture server;
        server.insert(u"mm_com"_s, {{u"C1"_s, u"가나상사"_s}});
        server.insert(u"mm_items"_s, {{u"880001"_s, u"우유"_s}});
        storeConsoleRows(
            server, u"tt_buy"_s,
            {purchase(u"01"_s, u"2026-12-15"_s, u"C1"_s, u"880001"_s, u"2"_s, u"2000"_s),
             purchase(u"02"_s, u"2026-12-15"_s, u"C1"_s, u"880001"_s, u"3"_s, u"3000"_s),
             purchase(u"01"_s, u"2026-12-15"_s, u"C2"_s, u"990001"_s, u"1"_s, u"1000"_s, u"0"_s,
                      u"1"_s),
             purchase(u"01"_s, u"2026-12-15"_s, u"C1"_s, u"880002"_s, u"-1"_s, u"-1000"_s, u"1"_s),
             purchase(u"01"_s, u"2026-12-14"_s, u"C1"_s, u"880001"_s, u"9"_s, u"9000"_s)});
        // Item 880001 sums both terminals: 2 + 3 = 5 counted, 2000 + 3000 = 5000 bought, and 5 ×
        // 1500 = 7500 at selling price. C2 and 990001 have no master rows, so their names are
        // empty, and that row's new-item flag shows as 1. The return and the earlier day's row are
        // absent.
        QCOMPARE(
            allRows(server.db(), server::PurchaseItems(dayFilter(), false)),
            (Rows{{u"C1"_s, u"가나상사"_s, u"880001"_s, u"우유"_s, u"0"_s, u"5"_s, u"5000"_s,
                   u"7500"_s},
                  {u"C2"_s, u""_s, u"990001"_s, u""_s, u"1"_s, u"1"_s, u"1000"_s, u"1500"_s}}));
        // With true, only the return row comes back: 880002 has no master name, and its count and
        // amounts are negative.
        QCOMPARE(allRows(server.db(), server::PurchaseItems(dayFilter(), true)),
                 (Rows{{u"C1"_s, u"가나상사"_s, u"880002"_s, u""_s, u"0"_s, u"-1"_s, u"-1000"_s,
                        u"-1500"_s}}));
        // The totals add the returns, as the terminal's do.
        QCOMPARE(allRows(server.db(), server::PurchaseTotals(dayFilter())),
                 (Rows{{u"C1"_s, u"가나상사"_s, u"3"_s, u"4000"_s},
                       {u"C2"_s, u""_s, u"1"_s, u"1000"_s}}));
        const std::optional<server::PurchaseSum> sum =
            server::ReadPurchaseSum(server.db(), dayFilter());
        QVERIFY(sum);
        // Four rows fall on the day across both vendors, and the amount is 2000 + 3000 + 1000 −
        // 1000 = 5000.
        QCOMPARE(sum->rows, 4);
        QCOMPARE(sum->amount.toDouble(), 5000.0);

        server::ConsoleFilter twoDays = dayFilter();
        twoDays.from = Day.addDays(-1);
        // Widening the range to two days adds the 9 bought the day before: 5 + 9 = 14.
        QCOMPARE(allRows(server.db(), server::PurchaseItems(twoDays, false)).value(0).value(5),
                 u"14"_s);
        server::ConsoleFilter oneTerminal = dayFilter();
        oneTerminal.terminal = u"02"_s;
        // Only terminal 02's row remains: 3 counted, 3000 bought, 4500 at selling price.
        QCOMPARE(allRows(server.db(), server::PurchaseItems(oneTerminal, false)),
                 (Rows{{u"C1"_s, u"가나상사"_s, u"880001"_s, u"우유"_s, u"0"_s, u"3"_s, u"3000"_s,
                        u"4500"_s}}));
    }

    // The newest count of each item, the largest value of the difference first (either sign);
    // the items terminals counted differently.
    void stockCountsByValueOfTheDifference() {
        ServerFixture server;
        server.insert(u"mm_items"_s, {{u"A"_s, u"사과"_s, {}, {}, u"100"_s}});
        storeConsoleRows(server, u"tt_st"_s,
                         {count(u"01"_s, u"A"_s, u"10"_s, u"12"_s, u"100"_s), // -200
                          count(u"01"_s, u"B"_s, u"5"_s, u"4"_s, u"1000"_s),  // +1000
                          count(u"01"_s, u"C"_s, u"7"_s, u"7"_s, u"50"_s),    // 0
                          count(u"02"_s, u"C"_s, u"9"_s, u"7"_s, u"50"_s,
                                u"11:00:00"_s),                               // +100, newest
                          count(u"01"_s, u"D"_s, u"0"_s, u"3"_s, u"500"_s)}); // -1500
        Rows counts;
        for (const QStringList& row : allRows(server.db(), server::StockCounts(dayFilter())))
            counts << QStringList{row[1], row[3], row[4], row[5], row[7]};
        // D's −1500 comes before B's +1000 because the order goes by the size of the value. C
        // shows terminal 02's later count (9 against 7, worth +100), not terminal 01's matching
        // count.
        QCOMPARE(counts, (Rows{{u"D"_s, u"0"_s, u"3"_s, u"-3"_s, u"-1500"_s},
                               {u"B"_s, u"5"_s, u"4"_s, u"1"_s, u"1000"_s},
                               {u"A"_s, u"10"_s, u"12"_s, u"-2"_s, u"-200"_s},
                               {u"C"_s, u"9"_s, u"7"_s, u"2"_s, u"100"_s}}));
        Rows disagreeing;
        for (const QStringList& row : allRows(server.db(), server::StockDisagreements(dayFilter())))
            disagreeing << QStringList{row[1], row[3], row[4]};
        QCOMPARE(disagreeing, (Rows{{u"C"_s, u"01"_s, u"7"_s}, {u"C"_s, u"02"_s, u"9"_s}}));
    }

    // Terminals that agree are no disagreement.
    void equalCountsAgree() {
        ServerFixture server;
        storeConsoleRows(server, u"tt_st"_s,
                         {count(u"01"_s, u"A"_s, u"10"_s, u"12"_s, u"100"_s),
                          count(u"02"_s, u"A"_s, u"10"_s, u"12"_s, u"100"_s)});
        // Two terminals with the same count of A give no rows at all.
        QCOMPARE(allRows(server.db(), server::StockDisagreements(dayFilter())), Rows());
    }

    // A store's filter never shows another store's rows; without a store every store's.
    void storesAreApart() {
        ServerFixture first(server::ServerPolicy(), u"0003"_s);
        ServerFixture second(first, u"0004"_s);
        // Both stores' rows are stored through the first fixture with explicit store codes.
        storeConsoleRows(first, u"tt_buy"_s,
                         {purchase(u"01"_s, u"2026-12-15"_s, u"C1"_s, u"1"_s, u"1"_s, u"10"_s,
                                   u"0"_s, u"0"_s, u"0003"_s),
                          purchase(u"01"_s, u"2026-12-15"_s, u"C1"_s, u"2"_s, u"1"_s, u"20"_s,
                                   u"0"_s, u"0"_s, u"0004"_s)});
        const auto items = [&](const std::optional<QString>& store) {
            QStringList codes;
            for (const QStringList& row :
                 allRows(first.db(), server::PurchaseItems(dayFilter(store), false)))
                codes << row[2];
            return codes;
        };
        QCOMPARE(items(u"0003"_s), QStringList{u"1"_s});
        QCOMPARE(items(u"0004"_s), QStringList{u"2"_s});
        QCOMPARE(items(std::nullopt), (QStringList{u"1"_s, u"2"_s}));
        // ConsoleStores gives an empty list here even though rows of two stores are stored.
        QCOMPARE(server::ConsoleStores(first.db()).value_or(QStringList()), QStringList());
    }

    // Pages of 100 rows read by the database: page 2 of 250 rows, and the last.
    void pagesOfRows_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("more");
        QTest::addColumn<QString>("first");
        QTest::newRow("first") << 1 << 100 << true << u"P001"_s;
        QTest::newRow("second") << 2 << 100 << true << u"P101"_s;
        QTest::newRow("last") << 3 << 50 << false << u"P201"_s;
        QTest::newRow("past the end") << 4 << 0 << false << QString();
    }
    void pagesOfRows() {
        QFETCH(int, page);
        QFETCH(int, rows);
        QFETCH(bool, more);
        QFETCH(QString, first);
        ServerFixture server;
        QList<ConsoleRow> stored;
        // There are 250 stock rows with places P001 to P250, padded to three digits so text order
        // matches number order.
        for (int i = 1; i <= 250; ++i)
            stored << ConsoleRow{{},
                                 u"01"_s,
                                 u"2026-12-15 09:00:00"_s,
                                 {{u"st_dt"_s, u"2026-12-15"_s},
                                  {u"prod_no"_s, u"X%1"_s.arg(i)},
                                  {u"changko"_s, u"P%1"_s.arg(i, 3, 10, QChar(u'0'))}}};
        storeConsoleRows(server, u"co_stock"_s, stored);
        // Pages start at 1: page 3 of size 100 holds rows 201 to 250 and reports no more, and page
        // 4 is empty.
        const std::optional<server::ConsoleRows> read = server::ReadConsoleRows(
            server.db(), server::CarcassStockByPlace(dayFilter()), page, 100);
        QVERIFY(read);
        QCOMPARE(read->rows.size(), rows);
        QCOMPARE(read->more, more);
        // The first column is the place, so its first value shows where the page starts.
        QCOMPARE(read->rows.isEmpty() ? QString() : read->rows.first().value(0).toString(), first);
    }

    void meatShipments() {
        ServerFixture server;
        server.insert(u"mm_cust"_s, {{u"K1"_s, u"한우식당"_s}});
        // Every slip comes from terminal 07 at the same time; only the customer, product,
        // traceability number and weight vary.
        const auto slip = [](const QString& customer, const QString& product, const QString& id,
                             const QString& weight) {
            return ConsoleRow{{},
                              u"07"_s,
                              u"2026-12-15 10:00:00"_s,
                              {{u"sale_dt"_s, u"2026-12-15"_s},
                               {u"cust_cd"_s, customer},
                               {u"prod_no"_s, product},
                               {u"sale_tm"_s, u"10:00:00"_s},
                               {u"sale_wt"_s, weight},
                               {u"id_no"_s, id}}};
        };
        storeConsoleRows(server, u"co_sale"_s,
                         {slip(u"K1"_s, u"P1"_s, u"002012345678"_s, u"12.5"_s),
                          slip(u"K1"_s, u"P2"_s, u"002012345678"_s, u"10"_s),
                          slip(u"K2"_s, u"P3"_s, u"002099999999"_s, u"3"_s)});
        // One label row for K1, stored in the extra sale table.
        storeConsoleRows(server, u"co_sale_ex"_s,
                         {{{},
                           u"01"_s,
                           u"2026-12-15 10:00:00"_s,
                           {{u"sale_dt"_s, u"2026-12-15"_s},
                            {u"cust_cd"_s, u"K1"_s},
                            {u"prod_no"_s, u"LABEL1"_s},
                            {u"id_no"_s, u"002012345678"_s}}}});
        // K1's weights add up to 12.5 + 10 = 22.5, and its one label shows in the last column. K2
        // has no master row, so its name is empty, and it has no label.
        QCOMPARE(allRows(server.db(), server::ShipmentsByCustomer(dayFilter())),
                 (Rows{{u"K1"_s, u"한우식당"_s, u"3"_s, u"22.5"_s, u"1"_s},
                       {u"K2"_s, u""_s, u"1"_s, u"3"_s, u"0"_s}}));
        // Weights are summed per traceability number, and both of K1's slips share the first
        // number.
        QCOMPARE(allRows(server.db(), server::ShipmentsByTraceabilityNo(dayFilter())),
                 (Rows{{u"002012345678"_s, u"3"_s, u"1"_s, u"22.5"_s},
                       {u"002099999999"_s, u"1"_s, u"1"_s, u"3"_s}}));
        // Labels are asked for by a list of customers; only K1's label comes back.
        const std::optional<QList<server::ExShipmentLabel>> labels =
            server::ExShipmentLabels(server.db(), dayFilter(), {u"K1"_s});
        QVERIFY(labels);
        QCOMPARE(labels->size(), 1);
        QCOMPARE(labels->first().label, u"LABEL1"_s);
    }

    // The server's promotions that run on a day of the range.
    void runningPromotions() {
        ServerFixture server;
        server.insert(u"mm_bar"_s,
                      {{u"A"_s, u"2026-12-01"_s, u"00:00"_s, u"2026-12-31"_s, u"23:59"_s},
                       {u"B"_s, u"2026-11-01"_s, u"00:00"_s, u"2026-11-30"_s, u"23:59"_s},
                       {u"C"_s, u"2026-12-15"_s, u"00:00"_s, u"2026-12-15"_s, u"23:59"_s}});
        QStringList running;
        for (const QStringList& row : allRows(server.db(), server::RunningPromotions(dayFilter())))
            running << row[0];
        // B's span ends before the day, so only C and A run, with C listed first.
        QCOMPARE(running, (QStringList{u"C"_s, u"A"_s}));
    }

    // The newest counts and the disagreements look into the index by store and item rather
    // than sort every count of the days; a database of the layout before the index gets it as
    // the server starts.
    void stockCountsUseTheIndexByStoreAndItem() {
        if (PostgresTestsWanted())
            QSKIP("the plan asked for is SQLite's");
        QTemporaryDir dir;
        // A fresh SQLite file is opened directly, without a fixture, so its table can be made in
        // the older layout.
        const server::ServerDatabase target = server::SqliteServer(dir.filePath(u"old.db"_s));
        Database db(u"earlier"_s, [](const QString&) { return true; });
        server::OpenServerDatabase(db, target);
        // The older layout has the table and its primary key but not the index the schema now
        // adds.
        QVERIFY(db.ExecSql(db.QyInsert,
                           u"create table up_tt_st (terminal text not null, item_cd text not null, "
                           u"st_tm text not null, st_cnt double, mm_cnt double, plus_cnt double, "
                           u"cost_pp double, sale_pp double, received_at text, store text not "
                           u"null, primary key (store, terminal, item_cd, st_tm))"_s));
        // Creating the schema on that database must add the index named ix_up_tt_st_newest.
        QVERIFY(server::CreateServerSchema(db, target));
        for (const server::ExportSelection& selection :
             {server::StockCounts(dayFilter()), server::StockDisagreements(dayFilter())}) {
            // SQLite's query plan for each selection, bound with its own values; the plan's detail
            // text must name the index.
            const std::optional<QList<QSqlRecord>> plan =
                db.SelectRecords(u"explain query plan "_s + selection.statement, selection.values);
            QVERIFY(plan);
            QStringList steps;
            for (const QSqlRecord& step : *plan)
                steps << step.value(u"detail"_s).toString();
            QVERIFY2(steps.join(u'\n').contains(u"ix_up_tt_st_newest"_s),
                     qPrintable(steps.join(u'\n')));
        }
    }
};

QTEST_GUILESS_MAIN(TestServerConsoleQueries)
#include "test_server_console_queries.moc"
