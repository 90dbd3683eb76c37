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

namespace {

// PostgreSQL in one statement: the sequence's row is locked from its update to the commit, and a
// round trip to the database server less inside that time is a wait less for every other
// upload of the kind. Rows that wait for a number are counted, the sequence moved on by that
// many (and not locked when there are none) and the rows numbered, in one snapshot.
bool numberInOneStatement(Transaction& transaction, const QString& table) {
    return transaction.exec(
        u"with pending as (select %3 as r, row_number() over (order by %3) as n, "
        u"count(*) over () as total from %1 where %2 is null), "
        u"moved as (update %4 set %5 = %5 + (select count(*) from pending) "
        u"where %6 = ? and exists (select 1 from pending) returning %5) "
        u"update %1 set %2 = moved.%5 - pending.total + pending.n from pending, moved "
        u"where %1.%3 = pending.r"_s.arg(table, UploadSeqColumn,
                                         sql::Dialect::Of(transaction.database()).rowOrder(),
                                         SequenceTable, LastColumn, TableColumn),
        {table});
}

} // namespace

bool NumberNewUploadRows(Transaction& transaction, const QString& table) {
    Database& db = transaction.database();
    if (sql::Dialect::Of(db).isPostgres())
        return numberInOneStatement(transaction, table);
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
