/*
 * Builds the stock console body: the filter form, a bar chart of the items with the largest
 * difference amounts, the paged table of stock counts and the table of items that terminals
 * counted differently. The chart is drawn from the first rows of the counts' first page. On page 1
 * it reuses the rows already read for the table; on any other page it reads the first ChartBars
 * rows again.
 */
#include "consolechart.h"
#include "consolepage.h"
#include "consolesections.h"
#include "consoletable.h"
#include "core/fixed.h"
#include "server/data/fieldtext.h"

namespace mvpda::server {

using namespace Qt::StringLiterals;

namespace {

// At most 10 bars, drawn from the first 10 rows.
constexpr int ChartBars = 10;

// The largest differences by value, those with a value only: the first rows of the first page.
QString differencesChart(const ExportSelection& counts, const std::optional<ConsoleRows>& largest) {
    const QString heading = u"<h2 id=\"h-stock-chart\">차이 금액이 큰 상품</h2>\n"_s;
    if (!largest)
        return heading + UnreadableText();
    // Columns are found by name; a missing one gives -1, and row.value(-1) then yields an empty
    // QVariant, so empty text or an amount of 0.
    const qsizetype code = counts.columns.indexOf(u"item_cd"_s);
    const qsizetype name = counts.columns.indexOf(u"item_nm"_s);
    const qsizetype value = counts.columns.indexOf(u"diff_amt"_s);
    QList<DifferenceBar> bars;
    // A zero amount is dropped, so ten rows may give fewer than ten bars.
    for (const QVariantList& row : largest->rows.mid(0, ChartBars)) {
        const double amount = row.value(value).toDouble();
        if (amount == 0)
            continue;
        const QString item = FieldText(row.value(name));
        // An item without a name is labelled by its code. The amount is shown as text through
        // Fixed, and the bar length comes from the double.
        bars << DifferenceBar{item.isEmpty() ? FieldText(row.value(code)) : item, amount,
                              NumToStr(Fixed::fromDouble(amount))};
    }
    if (bars.isEmpty())
        return heading +
               u"<p class=\"none\" id=\"stock-chart\">차이가 나는 상품이 없습니다.</p>\n"_s;
    return heading + u"<div class=\"scroll\">"_s +
           DifferenceChart(
               u"stock-chart"_s,
               u"재고 차이 금액이 큰 상품 %1개, 아래 재고 조사 표의 처음 줄들"_s.arg(bars.size()),
               bars) +
           u"</div>\n"_s;
}

} // namespace

QString StockBody(Database& db, const ConsoleView& view) {
    const ConsoleFilter& filter = view.filter;
    const QString path = ConsolePath(ConsoleSection::Stock);
    const ExportSelection counts = StockCounts(filter);
    const ExportSelection disagreements = StockDisagreements(filter);
    const std::optional<ConsoleRows> rows =
        ReadConsoleRows(db, counts, filter.page, filter.pageSize);
    // Page 1 already holds the chart's rows; another page needs a second read of page 1.
    const std::optional<ConsoleRows> largest =
        filter.page == 1 ? rows : ReadConsoleRows(db, counts, 1, ChartBars);
    return ConsoleFilterForm(view, path) + differencesChart(counts, largest) +
           ConsoleTableSection(view, path, counts, rows, u"재고 조사가 없습니다."_s) +
           ConsoleTableSection(view, path, disagreements,
                               ReadConsoleRows(db, disagreements, filter.page, filter.pageSize),
                               u"단말기마다 다르게 센 상품이 없습니다."_s);
}

} // namespace mvpda::server
