/*
 * Builds the SQL subquery that looks up an item's master name for queries over recorded rows.
 */
#include "itemname.h"

namespace mvpda {

using namespace Qt::StringLiterals;

QString MasterItemName(const QString& alias) {
    return u"(select M.item_nm from mm_items M where M.item_cd = %1.item_cd limit 1)"_s.arg(alias);
}

} // namespace mvpda
