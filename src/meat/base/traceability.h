#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace mvpda {

class Database;

// What the traceability master holds for one number, with the names of its codes; a code
// missing from its master gives an empty name.
struct IdNumberInfo {
    QString id_no;
    QString big_nm;
    QString yuk_nm;
    QString sex_nm;
    QString grd_cd;
    QString dochuk_nm;
    QString dochuk_dt;
};

// The master's rows of the number (none when it is not there); no value when the query failed.
std::optional<QList<IdNumberInfo>> FindIdNumber(Database& db, const QString& idNo);

} // namespace mvpda
