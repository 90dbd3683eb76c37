/*
 * Keeps the web price service's answer for each question (item, size, area) in the web_price_known
 * table. StoreKnownPrices replaces a question's rows within one transaction, numbering them by seq
 * and stamping all of them with the same UTC fetch time. It then trims the table to the
 * MaxKnownPriceQuestions questions with the newest fetch times. FindKnownPrices reads a question's
 * rows back in seq order.
 */
#include "knownprices.h"

#include "core/database.h"
#include "fieldtext.h"
#include "link/base/catalogue.h"
#include "statements.h"

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

const QString TableName = u"web_price_known"_s;
const QStringList QuestionColumns = {u"ask_item"_s, u"ask_size"_s, u"ask_area"_s};
const QString FetchedAtColumn = u"fetched_at"_s;
const QString SequenceColumn = u"seq"_s;

QString questionCondition() {
    return u"ask_item = ? and ask_size = ? and ask_area = ?"_s;
}

QVariantList questionValues(const WebPriceQuery& query) {
    return {query.itemCd, query.sizeRange, query.area};
}

} // namespace

// The column order is the three question columns, then seq, then fetched_at, then the service's
// fields.
TableSpec KnownPricesTable() {
    const QStringList fields = catalogue::WebPrices().fields;
    return {TableName,
            QuestionColumns + QStringList{SequenceColumn, FetchedAtColumn} + fields,
            QuestionColumns + QStringList{SequenceColumn},
            {FetchedAtColumn}};
}

bool StoreKnownPrices(Database& db, const WebPriceQuery& query, const QList<QStringList>& rows,
                      const QDateTime& fetchedAt) {
    const TableSpec table = KnownPricesTable();
    // UTC ISO text with milliseconds sorts as text in the same order as the times, which the max()
    // in the trim below relies on.
    const QString fetched = fetchedAt.toUTC().toString(Qt::ISODateWithMs);
    Transaction transaction(db);
    // The old rows are deleted first, so an answer with no rows leaves nothing kept for the
    // question, and FindKnownPrices then gives no value for it.
    if (!transaction.exec(u"delete from %1 where %2"_s.arg(TableName, questionCondition()),
                          questionValues(query)))
        return false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QVariantList values = questionValues(query);
        // seq starts at 1, so the third row of the answer gets seq 3.
        values << i + 1 << fetched;
        for (const QString& field : rows.at(i))
            values << field;
        if (!transaction.exec(sql::Insert(TableName, table.columns, sql::Dialect::Of(db)), values))
            return false;
    }
    // The questions beyond the newest ones kept.
    const QString questions = sql::Columns(QuestionColumns);
    // Groups the rows by question and orders the questions by their newest fetched_at. It skips
    // the first MaxKnownPriceQuestions questions and deletes every row of the rest. noLimit()
    // supplies the dialect's unbounded limit, because an offset has to follow a limit.
    if (!transaction.exec(
            u"delete from %1 where (%2) in (select %2 from %1 group by %2 order by max(%3) desc "
            "limit %4 offset ?)"_s.arg(TableName, questions, FetchedAtColumn,
                                       sql::Dialect::Of(db).noLimit()),
            {MaxKnownPriceQuestions}))
        return false;
    return transaction.commit();
}

std::optional<KnownPrices> FindKnownPrices(Database& db, const WebPriceQuery& query) {
    const QStringList fields = catalogue::WebPrices().fields;
    const QString statement = u"select %1, %2 from %3 where %4 order by %5"_s.arg(
        FetchedAtColumn, sql::Columns(fields), TableName, questionCondition(),
        u"cast(%1 as integer)"_s.arg(SequenceColumn));
    if (!db.OpenQuery(db.QySelect, statement, questionValues(query)))
        return std::nullopt;
    KnownPrices known;
    while (db.QySelect.next()) {
        // Every row of one question carries the same fetched_at, so keeping the last one read is
        // enough.
        known.fetchedAt = QDateTime::fromString(db.QySelect.value(0).toString(), Qt::ISODateWithMs);
        known.rows << RowFields(db.QySelect, 1, int(fields.size()));
    }
    db.QySelect.finish();
    // No rows give no value, just like a failed read.
    if (known.rows.isEmpty())
        return std::nullopt;
    return known;
}

} // namespace mvpda::server
