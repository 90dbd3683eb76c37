#pragma once

#include "tables.h"
#include "webprices.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <optional>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// The last prices the web price service gave for each question (item, size, region), kept so
// that the server still has an answer while the service cannot be reached, also after a restart.
// The newest MaxKnownPriceQuestions questions are kept.
inline constexpr int MaxKnownPriceQuestions = 5000;

TableSpec KnownPricesTable();

struct KnownPrices {
    QList<QStringList> rows; // the "x66" rows
    QDateTime fetchedAt;
};

// Replaces what is kept for the question with `rows` (none: the service knew no prices) and
// forgets the oldest questions beyond the bound; false when that failed.
bool StoreKnownPrices(Database& db, const WebPriceQuery& query, const QList<QStringList>& rows,
                      const QDateTime& fetchedAt);
// The prices kept for the question; no value when none are kept or the read failed.
std::optional<KnownPrices> FindKnownPrices(Database& db, const WebPriceQuery& query);

} // namespace mvpda::server
