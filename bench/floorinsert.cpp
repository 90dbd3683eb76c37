/*
 * Times two bulk inserts of the same rows into mm_items, one through the SQLite C API and one
 * through QtSql. Both build the same statement and prepare it before the clock starts, wrap all
 * rows in one transaction and roll back at the first row that fails. The C API path turns every
 * value into UTF-8 text beforehand, while QtSql binds the QVariants as given. Only the time from
 * begin to commit is returned.
 */
#include "floorinsert.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sqlite3.h>

#include <memory>

namespace mvpda::bench {

namespace {

// The number of marks follows the first row, so every row must have as many values; both callers
// reject empty rows before this runs. For three values the text is "values (?, ?, ?)".
QString insertStatement(const ItemRows& rows) {
    QStringList marks;
    for (qsizetype i = 0; i < rows.first().size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("insert into mm_items (%1) values (%2)")
        .arg(ItemColumns(), marks.join(QStringLiteral(", ")));
}

// The rows as UTF-8 texts, made before the clock starts: the floor is the insert alone.
QList<QByteArrayList> utf8Rows(const ItemRows& rows) {
    QList<QByteArrayList> texts;
    texts.reserve(rows.size());
    for (const QVariantList& row : rows) {
        QByteArrayList values;
        values.reserve(row.size());
        for (const QVariant& value : row)
            values << value.toString().toUtf8();
        texts << values;
    }
    return texts;
}

// Only success is reported; SQLite's error message is not asked for.
bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<double> insertAll(sqlite3* db, const QString& sql,
                                const QList<QByteArrayList>& rows) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK)
        return std::nullopt;
    // The statement is finalized on every return path, including the failures below.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> insert(raw, &sqlite3_finalize);

    QElapsedTimer clock;
    clock.start();
    if (!exec(db, "begin"))
        return std::nullopt;
    for (const QByteArrayList& row : rows) {
        for (int i = 0; i < int(row.size()); ++i)
            sqlite3_bind_text(raw, i + 1, row[i].constData(), int(row[i].size()), SQLITE_STATIC);
        const bool done = sqlite3_step(raw) == SQLITE_DONE;
        // The reset comes before the check so the statement can take the next row; the next row's
        // bindings replace the old ones.
        sqlite3_reset(raw);
        if (!done) {
            exec(db, "rollback");
            return std::nullopt;
        }
    }
    if (!exec(db, "commit"))
        return std::nullopt;
    // The figure covers begin, every step and commit.
    return double(clock.nsecsElapsed()) / 1e6;
}

std::optional<double> qtSqlInsertAll(QSqlDatabase& connection, const ItemRows& rows) {
    QSqlQuery insert(connection);
    insert.setForwardOnly(true);
    if (!insert.prepare(insertStatement(rows)))
        return std::nullopt;

    QElapsedTimer clock;
    clock.start();
    if (!connection.transaction())
        return std::nullopt;
    for (const QVariantList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i)
            insert.bindValue(int(i), row[i]);
        if (!insert.exec()) {
            connection.rollback();
            return std::nullopt;
        }
    }
    if (!connection.commit())
        return std::nullopt;
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

std::optional<double> FloorInsertMs(const QString& file, const ItemRows& rows) {
    if (rows.isEmpty())
        return std::nullopt;
    const QList<QByteArrayList> texts = utf8Rows(rows);
    sqlite3* raw = nullptr;
    // QtSql's SQLite driver opens read-write and creates; the terminal adds no pragmas.
    const int opened = sqlite3_open_v2(file.toUtf8().constData(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle is closed on every path, including a failed open, where SQLite may still have
    // handed one out.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, &sqlite3_close);
    if (opened != SQLITE_OK)
        return std::nullopt;
    return insertAll(raw, insertStatement(rows), texts);
}

std::optional<double> QtSqlInsertMs(const QString& file, const ItemRows& rows) {
    if (rows.isEmpty())
        return std::nullopt;
    const QString name = QStringLiteral("bench-qtsql-insert");
    // The connection lives in its own scope so that it is destroyed before removeDatabase runs, as
    // QtSql requires.
    std::optional<double> ms;
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        connection.setDatabaseName(file);
        if (connection.open())
            ms = qtSqlInsertAll(connection, rows);
    }
    QSqlDatabase::removeDatabase(name);
    return ms;
}

} // namespace mvpda::bench
