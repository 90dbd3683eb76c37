/*
 * Builds the meat section of the console: the filter form, then three tables paged by the view's
 * filter. They show customers' shipments, shipments by traceability number and carcass stock by
 * place. The customers' table gets one more column, computed here from the labels other firms
 * printed.
 */
#include "consolepage.h"
#include "consolesections.h"
#include "consoletable.h"
#include "meat/base/gs1.h"
#include "server/data/fieldtext.h"

#include <QHash>

namespace mvpda::server {

using namespace Qt::StringLiterals;

namespace {

// The customers' table with the weight that other firms' labels tell, read as the terminal reads
// a label; "-" for a customer whose labels carry no weight.
QString customersSection(Database& db, const ConsoleView& view, const QString& path) {
    const ConsoleFilter& filter = view.filter;
    ExportSelection customers = ShipmentsByCustomer(filter);
    std::optional<ConsoleRows> rows = ReadConsoleRows(db, customers, filter.page, filter.pageSize);
    if (rows) {
        QStringList codes;
        for (const QVariantList& row : rows->rows)
            if (row.value(4).toLongLong() > 0)
                codes << FieldText(row.value(0));
        const std::optional<QList<ExShipmentLabel>> labels = ExShipmentLabels(db, filter, codes);
        QHash<QString, Fixed> weights;
        // When the labels cannot be read the loop sees none, and the column below shows "?".
        for (const ExShipmentLabel& label : labels.value_or(QList<ExShipmentLabel>())) {
            const Gs1Result read = ReadGs1(label.label);
            // Only text decoded as a GS1 label counts; each net weight is added to its customer's
            // total, so labels of 12.5 and 10.25 kg show 22.75.
            if (read.kind != Gs1Result::Kind::Label)
                continue;
            if (const std::optional<Fixed> weight = read.label.netWeightKg())
                weights[label.customer] = weights.value(label.customer) + *weight;
        }
        for (QVariantList& row : rows->rows) {
            const QString code = FieldText(row.value(0));
            // "?" when the labels could not be read, the summed weight when any label gave one,
            // and "-" otherwise.
            row << (!labels                  ? QVariant(u"?"_s)
                    : weights.contains(code) ? QVariant(NumToStr2(weights.value(code)))
                                             : QVariant(u"-"_s));
        }
    }
    // The column and heading are added even when no rows could be read, so the table's head stays
    // the same.
    customers.columns << u"label_wt"_s;
    customers.headings << u"타사 라벨 중량(kg)"_s;
    return ConsoleTableSection(view, path, customers, rows, u"출고가 없습니다."_s);
}

} // namespace

QString MeatBody(Database& db, const ConsoleView& view) {
    const ConsoleFilter& filter = view.filter;
    const QString path = ConsolePath(ConsoleSection::Meat);
    const ExportSelection traced = ShipmentsByTraceabilityNo(filter);
    const ExportSelection stock = CarcassStockByPlace(filter);
    return ConsoleFilterForm(view, path) + customersSection(db, view, path) +
           ConsoleTableSection(view, path, traced,
                               ReadConsoleRows(db, traced, filter.page, filter.pageSize),
                               u"출고가 없습니다."_s) +
           ConsoleTableSection(view, path, stock,
                               ReadConsoleRows(db, stock, filter.page, filter.pageSize),
                               u"지육 재고 조사가 없습니다."_s);
}

} // namespace mvpda::server
