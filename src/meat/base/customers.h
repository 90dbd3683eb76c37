#pragma once

#include "core/mastersearch.h"

#include <QList>
#include <QString>

#include <optional>

namespace mvpda {

class Database;

// The member and customer master searched by a piece of the code or name; names are listed
// with their first 8 characters.
MasterSearch CustomerSearch();

struct CustomerCount {
    QString custCd;
    QString custNm; // empty when the customer is not in the master
    qint64 count = 0;
};

// The rows of a recorded-work table per customer, in code order; no value when the query failed.
std::optional<QList<CustomerCount>> CountsPerCustomer(Database& db, const QString& workTable);

} // namespace mvpda
