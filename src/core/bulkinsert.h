#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QStringView>

struct sqlite3;
struct sqlite3_stmt;

namespace mvpda {

class Database;
class Transaction;

// Many rows into one table inside an open transaction, through one statement prepared on the
// SQLite connection itself. QtSql wraps and copies every bound value, which is most of the cost
// of a master download's rows.
class BulkInsert {
public:
    // Prepares the insert of `columns`; isReady() is false (and the statement logged) when the
    // transaction is not open or the statement cannot be prepared.
    BulkInsert(Transaction& transaction, const QString& table, const QStringList& columns);
    ~BulkInsert();
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;

    bool isReady() const { return statement_ != nullptr; }
    // One row: values[i] into columns[i]; a null view is stored as NULL, any other as text.
    // False when the row was refused; the transaction stays open. With `duplicateKey`, a row
    // refused because the table holds its key already sets it and is not logged as a failure.
    bool insert(const QList<QStringView>& values, bool* duplicateKey = nullptr);

private:
    // `value` as UTF-8 at `out`; the end of what was written.
    char* appendUtf8(char* out, QStringView value);

    Transaction& transaction_;
    QString sql_;
    sqlite3* connection_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    int columnCount_ = 0;
    // The row's values as UTF-8, the text SQLite keeps: converted here in one pass, faster than
    // SQLite converts UTF-16 value by value.
    QStringEncoder utf8_{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    QByteArray buffer_;
};

} // namespace mvpda
