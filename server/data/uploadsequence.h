#pragma once

#include "tables.h"

#include <QString>
#include <QStringList>

namespace mvpda {
class Transaction;
}

namespace mvpda::server {

// The last number each upload table gave its rows (UploadSeqColumn).
TableSpec UploadSequenceTable();

// The statements that give `table` its sequence number's row and index, once.
QStringList CreateUploadSequence(const QString& table, const QString& schema = {});

// Numbers the rows of `table` that have no number yet: those this transaction stored or changed.
// The numbers follow the last one given, and the sequence's row stays locked until the
// transaction ends, so the numbers grow in the order the transactions commit: a reader who has
// seen number N never later sees a new row below N, also with several servers writing at once.
// Called as the last write before the commit, so that a transaction holds the lock briefly and
// never waits for another while holding it.
bool NumberNewUploadRows(Transaction& transaction, const QString& table);

} // namespace mvpda::server
