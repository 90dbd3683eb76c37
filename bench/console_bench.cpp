// The office console's pages over 100,000 rows of a kind: the first and the last page of the
// purchases (100,000 items of one day) and of the stock counts (100,000 counted items), built as
// a signed-in user's request builds them. Needs no PC server. Prints one figure a line as
// "name value".

#include "core/database.h"
#include "server/data/pagedatabase.h"
#include "server/data/schema.h"
#include "server/data/serverdatabase.h"
#include "server/web/consolesections.h"
#include "timings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>

using namespace mvpda;
using namespace mvpda::bench;
using namespace mvpda::server;

namespace {

// Each of the two tables gets this many rows, and the last page number is derived from it.
constexpr int Rows = 100000;
constexpr int Rounds = 5;
const char* const Program = "bench_console";
const QDate Day(2026, 12, 15);

// One recursive query numbers the rows 1 to Rows and feeds both inserts, all on Day, with four
// terminals taking turns and back_fg '1' on every twentieth purchase.
bool fill(Database& db) {
    const QString rows =
        QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ")
            .arg(Rows);
    // With && the stock counts are not inserted when the purchases fail.
    return db.ExecSql(db.QyInsert,
                      rows + QStringLiteral(
                                 "insert into up_tt_buy (store, terminal, buy_dt, com_cd, item_cd, "
                                 "back_fg, buy_pp, buy_cnt, buy_amt, sale_pp, received_at) "
                                 "select '', '0' || (i % 4), '2026-12-15', 'C' || (i % 50), "
                                 "cast(8800000000000 + i as text), case when i % 20 = 0 then '1' "
                                 "else '0' end, 1000 + i % 900, 1 + i % 7, (1000 + i % 900) * "
                                 "(1 + i % 7), 1500, '2026-12-15 10:00:00' from n")) &&
           db.ExecSql(db.QyInsert,
                      rows + QStringLiteral(
                                 "insert into up_tt_st (store, terminal, item_cd, st_tm, st_cnt, "
                                 "mm_cnt, cost_pp, received_at) select '', '0' || (i % 4), "
                                 "cast(8800000000000 + i as text), '10:00:00', i % 13, i % 11, "
                                 "100 + i % 500, '2026-12-15 10:00:00' from n"));
}

// Times `build` Rounds times and returns the 50th percentile; an empty page stops at once and
// gives -1, which is then printed as the figure.
double medianMs(const std::function<QString()>& build) {
    QList<double> times;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        const QString html = build();
        times << double(clock.nsecsElapsed()) / 1e6;
        if (html.isEmpty())
            return -1;
    }
    return Percentile(times, 50);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const ServerDatabase target = SqliteServer(dir.filePath(QStringLiteral("server.db")));
    Database db(QStringLiteral("bench-console"), Database::Logger());
    OpenServerDatabase(db, target);
    if (!CreateServerSchema(db, target) || !fill(db))
        return Fail(Program, QStringLiteral("cannot fill the database"));
    // The filling connection is closed; the pages below read through PageDatabase's connection
    // instead.
    db.close();
    // Read as the pages read it.
    PageDatabase pages(target, {});
    ConsoleView view;
    // From and to are the same day, so the filter covers exactly the day of the inserted rows.
    view.filter.from = view.filter.to = Day;
    view.filter.store = QString();
    // Each figure works on its own copy of the view, changing only the page number; every round
    // builds the body anew on the pages' connection.
    const auto page = [&](int number,
                          const std::function<QString(Database&, const ConsoleView&)>& body) {
        ConsoleView paged = view;
        paged.filter.page = number;
        return medianMs([&] { return body(pages.connection(), paged); });
    };
    // For example, with a page size of 100 this gives page 1000, the page holding rows 99,901 to
    // 100,000.
    const int last = Rows / view.filter.pageSize;
    PrintFigure(QStringLiteral("console_page_100k_ms"), page(1, PurchasesBody));
    PrintFigure(QStringLiteral("console_last_page_100k_ms"), page(last, PurchasesBody));
    PrintFigure(QStringLiteral("console_stock_page_100k_ms"), page(1, StockBody));
    PrintFigure(QStringLiteral("console_stock_last_page_100k_ms"), page(last, StockBody));
    return 0;
}
