#pragma once

#include <QString>

namespace mvpda {

// An expression for the item master's name of the item in `<alias>.item_cd`, taken from the
// master's first row of the code: a master downloaded with a code twice must neither list a
// recorded row twice nor count it twice. NULL when the master does not hold the item.
QString MasterItemName(const QString& alias);

} // namespace mvpda
