/*
 * Builds the office console's tables as ExportSelection values: a file name, a Korean title,
 * column names and headings, a SQL statement, and the values it binds in placeholder order. Most
 * statements take their conditions from ConsoleCondition(). Where a statement has several
 * conditions, their values are appended in the order their placeholders occur in its text. Paged
 * statements pick the page's rows in an inner query marked with PageMark and look names up only in
 * the outer one. ReadConsoleRows() swaps the mark for limit and offset, or appends them to
 * statements without it.
 */
#include "consolequeries.h"

#include "core/database.h"
#include "fieldtext.h"
#include "labelrequests.h"
#include "uploadkinds.h"
#include "uploadlog.h"

#include <QSqlRecord>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// The master's name of a code: a master may hold a code twice, as it came from the office.
QString nameOf(const QString& master, const QString& nameColumn, const QString& codeColumn,
               const QString& code) {
    // Returns SQL text, not a value: `code` is an expression such as "g.item_cd" placed into a
    // correlated subquery. limit 1 takes one row of a repeated code, and coalesce turns a missing
    // code into ''.
    return u"coalesce((select %1 from %2 where %3 = %4 limit 1), '')"_s.arg(nameColumn, master,
                                                                            codeColumn, code);
}

QString itemName(const QString& code) {
    return nameOf(u"mm_items"_s, u"item_nm"_s, u"item_cd"_s, code);
}

// Where a page's "limit" and "offset" go in a statement that names the rows of its page only;
// a comment to the database, so that a download reads every row.
const QString PageMark = u"/*page*/"_s;

// Gives the name of the upload table that holds the rows of the upload kind so named.
QString table(const QString& kind) {
    return UploadTable(catalogue::UploadOf(kind)).name;
}

// The purchases the filter keeps: its days of purchase, terminal, store and vendor.
QString purchaseCondition(const ConsoleFilter& filter, QVariantList& values) {
    QString where = ConsoleCondition(filter, u"b"_s, u"buy_dt"_s, values);
    // The vendor's value is added after ConsoleCondition's values so the order of the placeholders
    // is kept: from and to, then terminal, store and vendor when they are set.
    if (!filter.vendor.isEmpty()) {
        where += u" and b.com_cd = cast(? as text)"_s;
        values << filter.vendor;
    }
    return where;
}

} // namespace

ExportSelection PurchaseItems(const ConsoleFilter& filter, bool returns) {
    QVariantList values;
    const QString where = purchaseCondition(filter, values);
    // The back_fg test follows the filter's condition, and coalesce puts rows with a NULL back_fg
    // among the purchases rather than the returns. Grouping and the page are done inside. The
    // outer query adds the names and sorts again, because a subquery's order is not guaranteed to
    // carry to the outer result.
    return {returns ? u"purchase-returns"_s : u"purchases"_s,
            returns ? u"반품"_s : u"매입"_s,
            {u"com_cd"_s, u"com_nm"_s, u"item_cd"_s, u"item_nm"_s, u"new_item_fg"_s, u"buy_cnt"_s,
             u"buy_amt"_s, u"sale_amt"_s},
            {u"거래처 코드"_s, u"거래처"_s, u"상품 코드"_s, u"상품명"_s, u"신규"_s, u"수량"_s,
             u"매입 금액"_s, u"판매 금액"_s},
            u"select g.com_cd, %1 as com_nm, g.item_cd, %2 as item_nm, g.new_item_fg, g.buy_cnt, "
            u"g.buy_amt, g.sale_amt from (select b.com_cd, b.item_cd, "
            u"max(b.new_item_fg) as new_item_fg, sum(b.buy_cnt) as buy_cnt, "
            u"sum(b.buy_amt) as buy_amt, sum(b.sale_pp * b.buy_cnt) as sale_amt "
            u"from %3 b %4 and %5 group by b.com_cd, b.item_cd order by b.com_cd, b.item_cd %6) "
            u"as g order by g.com_cd, g.item_cd"_s.arg(
                nameOf(u"mm_com"_s, u"com_nm"_s, u"com_cd"_s, u"g.com_cd"_s),
                itemName(u"g.item_cd"_s), table(u"tt_buy"_s), where,
                returns ? u"b.back_fg = '1'"_s : u"coalesce(b.back_fg, '') <> '1'"_s, PageMark),
            values};
}

// There is no PageMark, so when ReadConsoleRows() pages this, its limit is appended at the end.
// count(b.buy_amt) counts only rows whose buy_amt is not NULL, and returns are not set apart.
ExportSelection PurchaseTotals(const ConsoleFilter& filter) {
    QVariantList values;
    const QString where = purchaseCondition(filter, values);
    return {
        u"purchase-totals"_s,
        u"거래처별 합계"_s,
        {u"com_cd"_s, u"com_nm"_s, u"row_cnt"_s, u"buy_amt"_s},
        {u"거래처 코드"_s, u"거래처"_s, u"건수"_s, u"합계"_s},
        u"select b.com_cd, %1 as com_nm, count(b.buy_amt) as row_cnt, sum(b.buy_amt) as buy_amt "
        u"from %2 b %3 group by b.com_cd order by b.com_cd"_s.arg(
            nameOf(u"mm_com"_s, u"com_nm"_s, u"com_cd"_s, u"b.com_cd"_s), table(u"tt_buy"_s),
            where),
        values};
}

std::optional<PurchaseSum> ReadPurchaseSum(Database& db, const ConsoleFilter& filter) {
    QVariantList values;
    const QString where = purchaseCondition(filter, values);
    const std::optional<QList<QSqlRecord>> records = db.SelectRecords(
        u"select count(b.buy_amt), sum(b.buy_amt) from %1 b %2"_s.arg(table(u"tt_buy"_s), where),
        values);
    // An aggregate without group by gives one row even when there are no purchases: a count of 0
    // and a NULL sum, which `amount` keeps as it is.
    if (!records || records->isEmpty())
        return std::nullopt;
    return PurchaseSum{records->first().value(0).toLongLong(), records->first().value(1)};
}

ExportSelection StockCounts(const ConsoleFilter& filter) {
    QVariantList values;
    const QString where = ConsoleCondition(filter, u"s"_s, {}, values);
    // A count is its item's newest when no count of the filter's rows is newer (received later,
    // counted later, or at once by a terminal of a lower number): one look into the index by
    // store and item each, where numbering the counts would sort them all.
    const QString newer = ConsoleCondition(filter, u"n"_s, {}, values);
    const QString cost = u"coalesce(s.cost_pp, (select cost_pp from mm_items where item_cd = "
                         u"s.item_cd limit 1), 0)"_s;
    // `values` holds the outer condition's values and then the subquery's, matching where %4 and
    // %5 fall. For example, st_cnt 8, mm_cnt 10 and cost 1500 give diff_cnt -2 and diff_amt -3000,
    // sorted by its absolute value 3000. Of two counts received at once with the same st_tm, the
    // one from the lower terminal key is kept, since for the other that count is a newer n.
    return {u"stock-counts"_s,
            u"재고 조사"_s,
            {u"store"_s, u"item_cd"_s, u"item_nm"_s, u"st_cnt"_s, u"mm_cnt"_s, u"diff_cnt"_s,
             u"cost_pp"_s, u"diff_amt"_s},
            {u"매장"_s, u"상품 코드"_s, u"상품명"_s, u"조사 수량"_s, u"전산 재고"_s, u"차이"_s,
             u"원가"_s, u"차이 금액"_s},
            // The differences are worked out for the page's rows only: the rows sorted carry
            // no more than they must.
            u"select g.store, g.item_cd, %1 as item_nm, g.st_cnt, g.mm_cnt, "
            u"g.st_cnt - g.mm_cnt as diff_cnt, g.cost_pp, "
            u"(g.st_cnt - g.mm_cnt) * g.cost_pp as diff_amt from (select s.store, s.item_cd, "
            u"coalesce(s.st_cnt, 0) as st_cnt, coalesce(s.mm_cnt, 0) as mm_cnt, %2 as cost_pp "
            u"from %3 s %4 and not exists (select 1 from %3 n %5 and n.%6 = s.%6 "
            u"and n.item_cd = s.item_cd and (n.%7 > s.%7 or (n.%7 = s.%7 and "
            u"(n.st_tm > s.st_tm or (n.st_tm = s.st_tm and n.%8 < s.%8))))) "
            u"order by abs((coalesce(s.st_cnt, 0) - coalesce(s.mm_cnt, 0)) * %2) desc, "
            u"s.store, s.item_cd %9) as g "
            u"order by abs((g.st_cnt - g.mm_cnt) * g.cost_pp) desc, g.store, g.item_cd"_s.arg(
                itemName(u"g.item_cd"_s), cost, table(u"tt_st"_s), where, newer, StoreKeyColumn,
                ReceivedAtColumn, TerminalKeyColumn, PageMark),
            values};
}

ExportSelection StockDisagreements(const ConsoleFilter& filter) {
    QVariantList values;
    const QString where = ConsoleCondition(filter, u"s"_s, {}, values);
    // Only the items that another terminal counted too can disagree: found through the index by
    // store and item, so that only their counts are numbered and compared.
    const QString other = ConsoleCondition(filter, u"o"_s, {}, values);
    // Innermost, row_number picks each terminal's newest count of an item, by received_at and then
    // st_tm. The window min and max compare those newest counts, and only items where they differ
    // remain. For example, terminal A's newest 5 and B's newest 5, with an older 7 from B, give
    // min = max = 5 and no rows. A NULL st_cnt counts as 0. With no PageMark, the limit is
    // appended to the whole statement.
    return {
        u"stock-disagreements"_s,
        u"단말기마다 다른 조사 수량"_s,
        {u"store"_s, u"item_cd"_s, u"item_nm"_s, TerminalKeyColumn, u"st_cnt"_s, ReceivedAtColumn},
        {u"매장"_s, u"상품 코드"_s, u"상품명"_s, u"단말기"_s, u"조사 수량"_s, u"받은 시각"_s},
        u"select c.store, c.item_cd, %1 as item_nm, c.terminal, c.st_cnt, c.received_at "
        u"from (select store, terminal, item_cd, st_cnt, received_at, "
        u"min(st_cnt) over (partition by store, item_cd) as least_cnt, "
        u"max(st_cnt) over (partition by store, item_cd) as most_cnt from "
        u"(select s.store, s.terminal, s.item_cd, coalesce(s.st_cnt, 0) as st_cnt, "
        u"s.received_at, row_number() over (partition by s.store, s.item_cd, s.terminal "
        u"order by s.received_at desc, s.st_tm desc) as newest from %2 s %3 "
        u"and exists (select 1 from %2 o %4 and o.%5 = s.%5 and o.item_cd = s.item_cd "
        u"and o.%6 <> s.%6)) as latest where newest = 1) as c "
        u"where c.least_cnt <> c.most_cnt "
        u"order by c.store, c.item_cd, c.terminal"_s.arg(itemName(u"c.item_cd"_s),
                                                         table(u"tt_st"_s), where, other,
                                                         StoreKeyColumn, TerminalKeyColumn),
        values};
}

ExportSelection ProposedPromotions(const ConsoleFilter& filter) {
    QVariantList values;
    const QString where = ConsoleCondition(filter, u"p"_s, {}, values);
    // The page is chosen among the raw uploads inside, so item names are looked up for those rows
    // only.
    return {u"promotions-proposed"_s,
            u"단말기가 올린 행사"_s,
            {TerminalKeyColumn, u"item_cd"_s, u"item_nm"_s, u"ev_f_date"_s, u"ev_f_time"_s,
             u"ev_t_date"_s, u"ev_t_time"_s, u"ev_cost_pp"_s, u"ev_sale_pp"_s, ReceivedAtColumn},
            {u"단말기"_s, u"상품 코드"_s, u"상품명"_s, u"시작일"_s, u"시작 시각"_s, u"종료일"_s,
             u"종료 시각"_s, u"행사 원가"_s, u"행사 매가"_s, u"받은 시각"_s},
            u"select g.terminal, g.item_cd, %1 as item_nm, g.ev_f_date, g.ev_f_time, g.ev_t_date, "
            u"g.ev_t_time, g.ev_cost_pp, g.ev_sale_pp, g.received_at from (select p.terminal, "
            u"p.item_cd, p.ev_f_date, p.ev_f_time, p.ev_t_date, p.ev_t_time, p.ev_cost_pp, "
            u"p.ev_sale_pp, p.received_at from %2 p %3 "
            u"order by p.received_at desc, p.terminal, p.item_cd %4) as g "
            u"order by g.received_at desc, g.terminal, g.item_cd"_s.arg(
                itemName(u"g.item_cd"_s), table(u"mm_bar"_s), where, PageMark),
            values};
}

ExportSelection PrintRequests(const ConsoleFilter& filter) {
    QVariantList values;
    const QString where = ConsoleCondition(filter, u"r"_s, {}, values);
    // A request counts as printed when its upload sequence is no greater than the highest
    // printed_seq of its store's label prints; with no prints, coalesce gives 0. The code is
    // trimmed in the inner query, so the outer name lookup and the shown code both use the trimmed
    // text.
    return {u"print-requests"_s,
            u"바코드 출력 요청"_s,
            {TerminalKeyColumn, u"item_cd"_s, u"item_nm"_s, ReceivedAtColumn, u"printed"_s},
            {u"단말기"_s, u"상품 코드"_s, u"상품명"_s, u"받은 시각"_s, u"출력"_s},
            u"select g.terminal, g.item_cd, %1 as item_nm, g.received_at, "
            u"case when g.%2 <= coalesce((select max(p.printed_seq) from %3 p "
            u"where p.%4 = g.%4), 0) then '출력함' else '' end as printed "
            u"from (select r.terminal, trim(r.item_cd) as item_cd, r.received_at, r.%2, r.%4 "
            u"from %5 r %6 order by r.received_at desc, r.terminal, r.item_cd %7) as g "
            u"order by g.received_at desc, g.terminal, g.item_cd"_s.arg(
                itemName(u"g.item_cd"_s), UploadSeqColumn, LabelPrintsTable().name, StoreKeyColumn,
                table(u"tt_barprint"_s), where, PageMark),
            values};
}

ExportSelection RunningPromotions(const ConsoleFilter& filter) {
    // Reads the server's own mm_bar, so terminal and store are not used. A promotion is kept when
    // it starts on or before filter.to and ends on or after filter.from, which is why to is bound
    // first. One that ended the day before filter.from is left out. The dates are compared as
    // "yyyy-MM-dd" text, whose order is the days' order.
    return {u"promotions-running"_s,
            u"진행 중인 행사"_s,
            {u"item_cd"_s, u"item_nm"_s, u"ev_f_date"_s, u"ev_f_time"_s, u"ev_t_date"_s,
             u"ev_t_time"_s, u"ev_cost_pp"_s, u"ev_sale_pp"_s},
            {u"상품 코드"_s, u"상품명"_s, u"시작일"_s, u"시작 시각"_s, u"종료일"_s, u"종료 시각"_s,
             u"행사 원가"_s, u"행사 매가"_s},
            u"select p.item_cd, %1 as item_nm, p.ev_f_date, p.ev_f_time, p.ev_t_date, "
            u"p.ev_t_time, p.ev_cost_pp, p.ev_sale_pp from mm_bar p "
            u"where p.ev_f_date <= ? and p.ev_t_date >= ? order by p.ev_t_date, p.item_cd"_s.arg(
                itemName(u"p.item_cd"_s)),
            {filter.to.toString(u"yyyy-MM-dd"_s), filter.from.toString(u"yyyy-MM-dd"_s)}};
}

namespace {

// The shipments of both kinds of the filter: store, terminal, customer, traceability number,
// the slip's weight (NULL for another firm's label) and 1 for another firm's label.
QString shipments(const ConsoleFilter& filter, QVariantList& values) {
    const QString slips = ConsoleCondition(filter, u"s"_s, u"sale_dt"_s, values);
    const QString labels = ConsoleCondition(filter, u"x"_s, u"sale_dt"_s, values);
    // union all keeps every row, so each carton counts once. The slips' values come before the
    // labels' because %2 comes before %4. A label's NULL weight and ex_box of 1 let the sums tell
    // the two kinds apart.
    return u"(select s.cust_cd, s.id_no, s.sale_wt, 0 as ex_box from %1 s %2 union all "
           u"select x.cust_cd, x.id_no, null, 1 from %3 x %4) as shipped"_s.arg(
               table(u"co_sale"_s), slips, table(u"co_sale_ex"_s), labels);
}

} // namespace

ExportSelection ShipmentsByCustomer(const ConsoleFilter& filter) {
    QVariantList values;
    const QString shipped = shipments(filter, values);
    // count(*) counts cartons of both kinds, while sum(sale_wt) skips the labels' NULL weights.
    return {
        u"meat-customers"_s,
        u"거래처별 출고"_s,
        {u"cust_cd"_s, u"cust_nm"_s, u"box_cnt"_s, u"sale_wt"_s, u"ex_box_cnt"_s},
        {u"거래처 코드"_s, u"거래처"_s, u"박스 수"_s, u"전표 중량(kg)"_s, u"타사 바코드 박스 수"_s},
        u"select cust_cd, %1 as cust_nm, count(*) as box_cnt, sum(sale_wt) as sale_wt, "
        u"sum(ex_box) as ex_box_cnt from %2 group by cust_cd order by cust_cd"_s.arg(
            nameOf(u"mm_cust"_s, u"cust_nm"_s, u"cust_cd"_s, u"shipped.cust_cd"_s), shipped),
        values};
}

ExportSelection ShipmentsByTraceabilityNo(const ConsoleFilter& filter) {
    QVariantList values;
    const QString shipped = shipments(filter, values);
    // Rows without a traceability number are grouped under '' together with those whose id_no is
    // ''.
    return {u"meat-traceability"_s,
            u"개체번호별 출고"_s,
            {u"id_no"_s, u"box_cnt"_s, u"cust_cnt"_s, u"sale_wt"_s},
            {u"개체번호"_s, u"박스 수"_s, u"거래처 수"_s, u"전표 중량(kg)"_s},
            u"select coalesce(id_no, '') as id_no, count(*) as box_cnt, "
            u"count(distinct cust_cd) as cust_cnt, sum(sale_wt) as sale_wt from %1 "
            u"group by coalesce(id_no, '') order by 1"_s.arg(shipped),
            values};
}

ExportSelection CarcassStockByPlace(const ConsoleFilter& filter) {
    QVariantList values;
    const QString where = ConsoleCondition(filter, u"c"_s, u"st_dt"_s, values);
    // As with traceability numbers, a NULL place and '' form one group.
    return {u"meat-stock"_s,
            u"창고별 지육 재고"_s,
            {u"changko"_s, u"box_cnt"_s, u"first_dt"_s, u"last_dt"_s},
            {u"창고"_s, u"박스 수"_s, u"처음 조사일"_s, u"마지막 조사일"_s},
            u"select coalesce(c.changko, '') as changko, count(*) as box_cnt, "
            u"min(c.st_dt) as first_dt, max(c.st_dt) as last_dt from %1 c %2 "
            u"group by coalesce(c.changko, '') order by 1"_s.arg(table(u"co_stock"_s), where),
            values};
}

std::optional<QList<ExShipmentLabel>> ExShipmentLabels(Database& db, const ConsoleFilter& filter,
                                                       const QStringList& customers) {
    QList<ExShipmentLabel> labels;
    // For an empty customer list, no query is run and an empty list comes back at once.
    if (customers.isEmpty())
        return labels;
    QVariantList values;
    QString where = ConsoleCondition(filter, u"x"_s, u"sale_dt"_s, values);
    // One placeholder is added per customer and bound after the filter's values, so the in list
    // matches the order of `values`.
    QStringList marks;
    for (const QString& customer : customers) {
        marks << u"?"_s;
        values << customer;
    }
    where += u" and x.cust_cd in (%1)"_s.arg(marks.join(u", "_s));
    if (!db.OpenQuery(
            db.QySelect,
            u"select x.cust_cd, x.prod_no from %1 x %2"_s.arg(table(u"co_sale_ex"_s), where),
            values))
        return std::nullopt;
    while (db.QySelect.next())
        labels << ExShipmentLabel{FieldText(db.QySelect.value(0)), FieldText(db.QySelect.value(1))};
    db.QySelect.finish();
    return labels;
}

ExportSelection RowsPerHour(const ConsoleFilter& filter) {
    QVariantList values;
    ConsoleFilter day = filter;
    // Only the filter's first day is counted: the copy's `to` is set to its `from`, and the
    // caller's filter is left unchanged.
    day.to = day.from;
    const QString where = ConsoleCondition(day, u"l"_s, {}, values);
    // substr(received_at, 12, 2) takes the hour of "yyyy-MM-dd HH:mm:ss", so "… 14:05:09" gives
    // "14". sum adds the row_cnt of each log row rather than counting the log rows.
    return {u"today-hours"_s,
            u"시간대별 받은 행"_s,
            {TerminalKeyColumn, u"hour"_s, u"row_cnt"_s},
            {u"단말기"_s, u"시"_s, u"행 수"_s},
            u"select l.terminal, substr(l.received_at, 12, 2) as hour, sum(l.row_cnt) as row_cnt "
            u"from %1 l %2 group by l.terminal, substr(l.received_at, 12, 2) "
            u"order by l.terminal, 2"_s.arg(UploadLogTable().name, where),
            values};
}

std::optional<ConsoleRows> ReadConsoleRows(Database& db, const ExportSelection& selection, int page,
                                           int pageSize) {
    // One row more than the page tells whether more follow.
    const QString limit =
        u"limit %1 offset %2"_s.arg(qint64(pageSize) + 1).arg(qint64(page - 1) * pageSize);
    // For example, page 3 of 100 gives "limit 101 offset 200", computed in qint64 so that a large
    // page cannot overflow int. The mark, when present, sits in the inner query, so the page is
    // taken before names are looked up; replace() swaps every occurrence of it.
    QString statement = selection.statement;
    if (statement.contains(PageMark))
        statement.replace(PageMark, limit);
    else
        statement += u' ' + limit;
    const std::optional<QList<QSqlRecord>> records = db.SelectRecords(statement, selection.values);
    if (!records)
        return std::nullopt;
    ConsoleRows rows;
    // A 101st row only tells that more rows follow; it is left out of `rows`.
    rows.more = records->size() > pageSize;
    for (qsizetype i = 0; i < records->size() && i < pageSize; ++i) {
        QVariantList row;
        // Columns are copied by position, as many as the selection names.
        for (int c = 0; c < selection.columns.size(); ++c)
            row << records->at(i).value(c);
        rows.rows << row;
    }
    return rows;
}

} // namespace mvpda::server
