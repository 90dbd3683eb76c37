#include "consolepage.h"
#include "consolesections.h"
#include "consoletable.h"
#include "core/fixed.h"

namespace mvpda::server {

using namespace Qt::StringLiterals;

// The totals as the terminal's purchase list adds them: the sum of the buy amounts read as a
// Fixed, shown whole.
QString PurchasesBody(Database& db, const ConsoleView& view) {
    const ConsoleFilter& filter = view.filter;
    const QString path = ConsolePath(ConsoleSection::Purchases);
    // The vendors to choose from; a store with more picks one by its code in the address.
    constexpr int OfferedVendors = 1000;
    QString html = ConsoleFilterForm(
        view, path, ConsoleVendors(db, OfferedVendors).value_or(QList<ConsoleVendor>()));
    for (const bool returns : {false, true}) {
        const ExportSelection items = PurchaseItems(filter, returns);
        html += ConsoleTableSection(view, path, items,
                                    ReadConsoleRows(db, items, filter.page, filter.pageSize),
                                    returns ? u"반품이 없습니다."_s : u"매입이 없습니다."_s);
    }
    const ExportSelection totals = PurchaseTotals(filter);
    const std::optional<PurchaseSum> sum = ReadPurchaseSum(db, filter);
    QString footer;
    if (sum) {
        const Fixed amount = sum->rows != 0 ? Fixed::fromDouble(sum->amount.toDouble()) : Fixed();
        footer = u"<th scope=\"row\" colspan=\"2\">전체</th><td class=\"n\">%1</td>"
                 u"<td class=\"n\" id=\"purchase-sum\">%2</td>"_s.arg(
                     NumToStr(Fixed::fromWhole(sum->rows)), NumToStr(amount));
    }
    html += ConsoleTableSection(view, path, totals,
                                ReadConsoleRows(db, totals, filter.page, filter.pageSize),
                                u"매입이 없습니다."_s, footer);
    return html;
}

} // namespace mvpda::server
