#pragma once

#include <QString>
#include <QStringList>

namespace mvpda {

// Deletes every row of the tables in order, stopping at the first that fails. Empty when all
// were emptied; otherwise a Korean notice naming what was emptied and what was not.
QString ClearTables(const QStringList& tables);

} // namespace mvpda
