/*
 * Looks up one traceability number in ds_id_mst and returns each matching row, with the kind,
 * sub-kind and sex codes replaced by their names from the masters.
 */
#include "traceability.h"

#include "core/database.h"

namespace mvpda {

std::optional<QList<IdNumberInfo>> FindIdNumber(Database& db, const QString& idNo) {
    // The left outer joins keep a row whose code has no master row; its name column comes back
    // null, which toString turns into an empty string.
    const auto records = db.SelectRecords(
        QStringLiteral("select ID.id_no, BIG.big_nm, YUK.yuk_nm, SEX.sex_nm, ID.grd_cd, "
                       "ID.dochuk_nm, ID.dochuk_dt from ds_id_mst ID "
                       "left outer join ds_big BIG on ID.big_cd = BIG.big_cd "
                       "left outer join ds_yuk YUK on ID.yuk_cd = YUK.yuk_cd "
                       "left outer join ds_sex SEX on ID.sex_cd = SEX.sex_cd "
                       "where ID.id_no = ?"),
        {idNo});
    if (!records)
        return std::nullopt;
    QList<IdNumberInfo> found;
    // Columns are read by position, so the select list must stay in IdNumberInfo's field order.
    for (const QSqlRecord& r : *records)
        found << IdNumberInfo{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                              r.value(3).toString(), r.value(4).toString(), r.value(5).toString(),
                              r.value(6).toString()};
    return found;
}

} // namespace mvpda
