#pragma once

namespace mvpda {

class Database;

// Brings the schema up to date; runs at every start. A failing step is logged by the database
// routines and the next step runs.
void UpgradeDatabase(Database& db);

} // namespace mvpda
