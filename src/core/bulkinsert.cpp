/*
 * Inserts many rows through one SQLite statement prepared directly on the connection handle,
 * binding UTF-8 text from a reused buffer. The constructor builds and prepares "insert into t (a,
 * b) values (?, ?)". Each insert() binds one row, steps it and resets the statement for the next.
 * Failures are logged through the Database the transaction belongs to.
 */
#include "bulkinsert.h"

#include "database.h"

#include <sqlite3.h>

namespace mvpda {

BulkInsert::BulkInsert(Transaction& transaction, const QString& table, const QStringList& columns)
    : transaction_(transaction), columnCount_(int(columns.size())) {
    QStringList marks;
    for (int i = 0; i < columnCount_; ++i)
        marks << QStringLiteral("?");
    sql_ = QStringLiteral("insert into %1 (%2) values (%3)")
               .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    Database& db = transaction_.db_;
    if (!transaction_.isOpen()) {
        db.refuse(sql_);
        return;
    }
    connection_ = db.Handle();
    if (!connection_ || sqlite3_prepare_v2(connection_, sql_.toUtf8().constData(), -1, &statement_,
                                           nullptr) != SQLITE_OK) {
        // A failed prepare may still leave a statement behind. Finalizing it (a null one is
        // allowed) and clearing the pointer keeps isReady() false.
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        db.fail(sql_);
    }
}

BulkInsert::~BulkInsert() {
    sqlite3_finalize(statement_);
}

// Codes and numbers are ASCII, copied byte by byte; the converter's call costs more than that.
char* BulkInsert::appendUtf8(char* out, QStringView value) {
    char* const start = out;
    for (const QChar c : value) {
        // On the first non-ASCII character, the whole value is converted again from its start,
        // overwriting the bytes already copied.
        if (c.unicode() >= 0x80)
            return utf8_.appendToBuffer(start, value); // over the bytes copied so far
        *out++ = char(c.unicode());
    }
    return out;
}

bool BulkInsert::insert(const QList<QStringView>& values, bool* duplicateKey) {
    if (!statement_ || !transaction_.isOpen() || values.size() != columnCount_)
        return false;
    // The buffer is sized for the worst case before any writing and is never shrunk, so bound
    // pointers stay valid. For example, "ab" and "cde" need 1 + 6 + 9 = 16 bytes.
    qsizetype space = 1;
    for (const QStringView value : values)
        space += 3 * value.size(); // the most UTF-8 takes for a UTF-16 code unit
    if (buffer_.size() < space)
        buffer_.resize(space);
    char* out = buffer_.data();
    for (int i = 0; i < columnCount_; ++i) {
        const QStringView value = values[i];
        if (value.isNull()) {
            sqlite3_bind_null(statement_, i + 1);
            continue;
        }
        // The texts stay in place until the row is stepped.
        char* const end = appendUtf8(out, value);
        // With SQLITE_STATIC, SQLite does not copy the text, so buffer_ must stay unchanged until
        // the step.
        sqlite3_bind_text(statement_, i + 1, out, int(end - out), SQLITE_STATIC);
        out = end;
    }
    const bool done = sqlite3_step(statement_) == SQLITE_DONE;
    // Read before sqlite3_reset, while the code still describes this step.
    const int reason = sqlite3_extended_errcode(connection_);
    sqlite3_reset(statement_);
    if (!done && duplicateKey &&
        (reason == SQLITE_CONSTRAINT_PRIMARYKEY || reason == SQLITE_CONSTRAINT_UNIQUE)) {
        *duplicateKey = true;
        return false;
    }
    if (!done)
        transaction_.db_.fail(
            sql_ + QStringLiteral(" [%1]").arg(QString::fromUtf8(sqlite3_errmsg(connection_))));
    return done;
}

} // namespace mvpda
