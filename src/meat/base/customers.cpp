#include "customers.h"

#include "core/database.h"

namespace mvpda {

using namespace Qt::StringLiterals;

MasterSearch CustomerSearch() {
    return {u"mm_cust"_s, u"cust_cd"_s, u"cust_nm"_s, u"substr(cust_nm, 1, 8)"_s};
}

std::optional<QList<CustomerCount>> CountsPerCustomer(Database& db, const QString& workTable) {
    // The master may hold a code twice (it arrives from the PC as it is): the name is looked up
    // once per code, so that each customer is counted once.
    const auto records = db.SelectRecords(
        u"select A.cust_cd, (select cust_nm from mm_cust where cust_cd = A.cust_cd limit 1), "
        "count(*) from %1 A group by A.cust_cd order by A.cust_cd"_s.arg(workTable));
    if (!records)
        return std::nullopt;
    QList<CustomerCount> counts;
    for (const QSqlRecord& r : *records)
        counts << CustomerCount{r.value(0).toString(), r.value(1).toString(),
                                r.value(2).toLongLong()};
    return counts;
}

} // namespace mvpda
