#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// Generated items carry a six-digit serial in their 13-digit code.
inline constexpr int MaxDemoItems = 999999;

enum class DemoLoad { Loaded, AlreadyHoldsData, Failed };

// A production slip of the demo: whether the terminal decodes it (24 characters, a date of this
// year, kind 2 or 4) and whether the server's slip table knows it.
struct DemoSlip {
    QString number;
    bool decodes;
    bool known;
};

// An example code for trying the meat screens by hand: what it stands for on the screens that
// take it.
struct DemoCode {
    enum class Kind {
        TraceabilityNo,  // 12 digits, a number of the demo's traceability master
        LotNo,           // 15 characters led by "L0", a lot of several animals
        LongBarcode,     // another firm's product barcode of 17 or more characters
        StockBarcode,    // another firm's product barcode of 15 or 16 characters
        ProductionLabel, // one of the demo's production slips that decodes and is known
        Gs1Label,        // a GS1-128 label typeable on a keyboard, with a demo traceability no.
    };
    Kind kind;
    QString screens; // the titles of the screens that take it, as the terminal shows them
    QString code;
};

// Fills an empty database with the demo data set, its dates taken around `today`; a database
// that holds data is left alone. The item master gets `itemCount` rows, generated items making
// up the difference, but never fewer than the demo's own items.
DemoLoad LoadDemoData(Database& db, int itemCount, const QDate& today);
QList<DemoSlip> DemoSlips(const QDate& today);
QList<DemoCode> DemoCodes(const QDate& today);
// What a code of that kind is, with its length, for the log.
QString DemoCodeKindText(DemoCode::Kind kind);

} // namespace mvpda::server
