#include "uploadsequence.h"

#include "core/database.h"
#include "selectnumber.h"
#include "statements.h"
#include "uploadkinds.h"

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

const QString SequenceTable = u"upload_sequence"_s;
const QString TableColumn = u"table_name"_s;
const QString LastColumn = u"last_seq"_s;

} // namespace

TableSpec UploadSequenceTable() {
    return {SequenceTable, {TableColumn, LastColumn}, {TableColumn}, {}};
}

QStringList CreateUploadSequence(const QString& table, const QString& schema) {
    const QString prefix = schema.isEmpty() ? QString() : schema + u'.';
    return {
        u"insert into %1%2 (%3, %4) values ('%5', 0) on conflict (%3) do nothing"_s.arg(
            prefix, SequenceTable, TableColumn, LastColumn, table),
        u"create index if not exists ix_%1_%2 on %3%1 (%2)"_s.arg(table, UploadSeqColumn, prefix)};
}

bool NumberNewUploadRows(Transaction& transaction, const QString& table) {
    Database& db = transaction.database();
    const std::optional<qint64> unnumbered = SelectNumber(
        db, u"select count(*) from %1 where %2 is null"_s.arg(table, UploadSeqColumn), {});
    if (!unnumbered)
        return false;
    if (*unnumbered == 0)
        return true;
    if (!transaction.exec(
            u"update %1 set %2 = %2 + ? where %3 = ?"_s.arg(SequenceTable, LastColumn, TableColumn),
            {*unnumbered, table}))
        return false;
    const std::optional<qint64> last = SelectNumber(
        db, u"select %1 from %2 where %3 = ?"_s.arg(LastColumn, SequenceTable, TableColumn),
        {table});
    if (!last)
        return false;
    const QString row = sql::Dialect::Of(db).rowOrder();
    return transaction.exec(
        u"update %1 set %2 = numbered.seq from (select %3 as r, ? + row_number() over (order by "
        u"%3) as seq from %1 where %2 is null) as numbered where %1.%3 = numbered.r"_s.arg(
            table, UploadSeqColumn, row),
        {*last - *unnumbered});
}

} // namespace mvpda::server
