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

// Fills an empty database with the demo data set, its dates taken around `today`; a database
// that holds data is left alone. The item master gets `itemCount` rows, generated items making
// up the difference, but never fewer than the demo's own items.
DemoLoad LoadDemoData(Database& db, int itemCount, const QDate& today);
QList<DemoSlip> DemoSlips(const QDate& today);

} // namespace mvpda::server
