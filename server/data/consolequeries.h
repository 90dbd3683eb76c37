#pragma once

#include "consolefilter.h"
#include "export.h"

#include <QList>
#include <QVariantList>

#include <optional>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// The office console's tables, each an ExportSelection: the page shows a page of its rows, the
// downloads write them all. A column's name tells its kind as the export's do ("_cnt", "_amt",
// "_wt" and "_pp" are numbers); the headings are Korean.

// The purchases (tt_buy) of the filter's days (buy_dt) by vendor and item, returns (back_fg "1")
// or the others: vendor code and name, item code and name, whether it is a new item
// (new_item_fg), quantity, buy amount and sale amount (sale price x quantity), by vendor and item.
ExportSelection PurchaseItems(const ConsoleFilter& filter, bool returns);
// The purchases by vendor: its code, name, the number of rows and the sum of their buy amounts,
// returns included, as the terminal's day total adds them.
ExportSelection PurchaseTotals(const ConsoleFilter& filter);

// The number of purchase rows of the filter and the sum of their buy amounts (NULL without rows).
struct PurchaseSum {
    qint64 rows = 0;
    QVariant amount;
};
std::optional<PurchaseSum> ReadPurchaseSum(Database& db, const ConsoleFilter& filter);

// The stock counts (tt_st, received on the filter's days), the newest count of each item of a
// store: counted quantity, the computer stock the terminal had, their difference, the cost price
// (the count's, else the item master's) and the difference's value, the largest value (either
// sign) first.
ExportSelection StockCounts(const ConsoleFilter& filter);
// The items that terminals counted differently: the newest count of each terminal, for the items
// whose terminals' counts are not all the same.
ExportSelection StockDisagreements(const ConsoleFilter& filter);

// The promotions the terminals proposed (mm_bar uploads received on the filter's days), newest
// first.
ExportSelection ProposedPromotions(const ConsoleFilter& filter);
// The server's promotions (its mm_bar) that run on a day of the filter's days.
ExportSelection RunningPromotions(const ConsoleFilter& filter);
// The barcode print requests (tt_barprint received on the filter's days), newest first, each
// saying whether a label sheet marked printed took it already.
ExportSelection PrintRequests(const ConsoleFilter& filter);

// The shipments by customer: slip shipments (co_sale, by sale_dt) and other firms' labels
// (co_sale_ex, by sale_dt) together: the cartons, the slips' weight and the cartons of other
// firms' labels, whose weight only their label tells (ExShipmentLabels()).
ExportSelection ShipmentsByCustomer(const ConsoleFilter& filter);
// The shipments by traceability number (id_no): cartons, customers and the slips' weight.
ExportSelection ShipmentsByTraceabilityNo(const ConsoleFilter& filter);
// The carcass stock (co_stock, by st_dt) by warehouse place (changko): cartons and the first and
// last day counted.
ExportSelection CarcassStockByPlace(const ConsoleFilter& filter);

// The labels of the other firms' shipments of the filter for those customers, as scanned.
struct ExShipmentLabel {
    QString customer;
    QString label;
};
std::optional<QList<ExShipmentLabel>> ExShipmentLabels(Database& db, const ConsoleFilter& filter,
                                                       const QStringList& customers);

// The rows received per hour of the filter's first day and per terminal, from the upload log.
ExportSelection RowsPerHour(const ConsoleFilter& filter);

// The rows of one page of the selection (filter.page, filter.pageSize), read by the database
// with "limit" and "offset"; `more` tells that rows follow. No value when it cannot be read.
struct ConsoleRows {
    QList<QVariantList> rows;
    bool more = false;
};
std::optional<ConsoleRows> ReadConsoleRows(Database& db, const ExportSelection& selection, int page,
                                           int pageSize);

} // namespace mvpda::server
