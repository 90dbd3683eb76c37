#pragma once

#include <QStringList>

namespace mvpda {

class Database;

// Brings the schema up to date; runs at every start. A failing step is logged by the database
// routines and the next step runs. Returns what is still missing afterwards ("tt_web",
// "co_stock.changko"); empty when every table of the catalogue has all its columns.
QStringList UpgradeDatabase(Database& db);

} // namespace mvpda
