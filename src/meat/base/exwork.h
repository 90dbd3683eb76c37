#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringView>

#include <optional>

namespace mvpda {

class Database;

// One kind of meat work recorded by other firms' barcodes: a table keyed by date, customer and
// product barcode, with the traceability number, the time and the storage method of each row.
// The names are the program's own; input never reaches them.
struct ExWorkTable {
    const char* table;
    const char* dateColumn;
    const char* timeColumn;
};

const ExWorkTable& ExShipmentTable(); // co_sale_ex
const ExWorkTable& ExPurchaseTable(); // co_buy_ex
const ExWorkTable& ExStockTable();    // co_stock_ex

// The customer code of rows that belong to no customer (stock).
inline constexpr const char* NoCustomerCode = "xxxx";

struct ExWorkKey {
    QString date;
    QString custCd;
    QString prodNo;
};

struct ExWorkRow {
    ExWorkKey key;
    QString idNo;
    QString time;  // "hh:mm:ss"
    QString iceNm; // "cod", "ice", "jin" or empty
};

// How the scans of one kind are told apart by their length alone: a traceability number has one
// of the given lengths, a product barcode at least the given length; others are dropped.
struct ExScanRule {
    enum class Scan { Dropped, TraceabilityNo, Product };
    QList<qsizetype> traceabilityLengths;
    qsizetype productMinLength;

    Scan classify(qsizetype length) const;
};

// A traceability number (a cattle number of 12 characters, a lot number of 15, or 16 characters)
// is told by its length alone, whether it is scanned by itself or read from a label's AI 251.
inline const QList<qsizetype> TraceabilityNoLengths{12, 15, 16};
bool IsTraceabilityNo(QStringView text);

// The stored code of a storage method from the name of its radio button ("r_cod" -> "cod");
// empty for any other name.
QString StorageCode(const QString& radioName);

// No value when the query failed.
std::optional<bool> ExWorkExists(Database& db, const ExWorkTable& kind, const ExWorkKey& key);
bool RecordExWork(Database& db, const ExWorkTable& kind, const ExWorkRow& row);
bool DeleteExWork(Database& db, const ExWorkTable& kind, const ExWorkKey& key);
// Every row of every customer and date.
bool DeleteAllExWork(Database& db, const ExWorkTable& kind);
// The customer's rows of every date; no value when the query failed.
std::optional<qint64> CustomerExWorkCount(Database& db, const ExWorkTable& kind,
                                          const QString& custCd);
// Every row of every customer and date; no value when the query failed.
std::optional<qint64> ExWorkCount(Database& db, const ExWorkTable& kind);
// The rows as a list shows them: date, prod_no and cust_cd, by date and barcode; those of one
// customer, or of all when `custCd` has no value. No value when the query failed.
std::optional<QList<QSqlRecord>> ListExWork(Database& db, const ExWorkTable& kind,
                                            const std::optional<QString>& custCd);

} // namespace mvpda
