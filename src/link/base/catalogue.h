#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The one catalogue of what the terminal and the PC server share: every table of the terminal's
// database with its columns, and every master download, answer to a request and upload with its
// codes, its table and the order of its fields. Statements, field counts, the terminal's schema,
// the server's tables and its export are derived from it; adding a kind is one entry here.
namespace mvpda::catalogue {

// The name of the terminal number where a row carries it.
inline const QString TerminalColumn = QStringLiteral("pos_no");

struct Column {
    QString name;
    QString type; // as the terminal declares it: "varchar(14)", "double"
    bool notNull = false;

    // Prices, counts, amounts, weights, points and rates; everything else is text.
    bool isNumber() const;
};

enum class KeyUse {
    None,
    Primary,    // the primary key, on the terminal and on the server
    MasterCode, // the PC holds each code once (its primary key); the terminal keeps a master's
                // rows as they arrive, duplicates included, and indexes the code
    Lookup,     // an index for look-ups
};

struct Table {
    QString name;
    QList<Column> columns;    // of the create statement, in order
    QList<Column> addedLater; // after those; a start-up step adds them to older files
    QStringList key;
    KeyUse keyUse = KeyUse::None;
    // A column of `addedLater` set on the rows recorded on this terminal and not sent yet: the
    // PC's answers leave those rows alone, a complete upload clears it. No frame carries it and
    // the PC keeps no copy of it. Empty: none.
    QString unsentMarker;

    QList<Column> allColumns() const;
    QStringList columnNames() const;
    // Null when the table has no such column.
    const Column* column(const QString& name) const;
};

// A master the terminal downloads whole: its request, a start frame (carrying the row count
// when `counted`), one row frame per row and an end frame. The rows replace the table's.
struct Download {
    QString name;    // for logs
    QString title;   // on the download screen; empty for the masters it does not show
    QString request; // empty when the PC sends it unasked
    QString start;
    QString row;
    QString end;
    bool counted = false;
    QString table;
    QStringList fields;
};

// The answer to a single request, one frame.
struct Reply {
    QString name;
    QString request; // its data names the row by `key`; empty when the PC sends it unasked
    QString answer;
    QString key;
    QStringList fields;
    QString table; // the terminal table it replaces a row of; empty: the waiting screen reads it
    bool replacesTable = false; // the answer is the table's only row
    QString serverTable;        // where the server looks it up; empty: the server never sends it
};

// Other stores' purchase prices of an item: a start frame, one row per price record and an end
// frame whose data is `none` when nothing was found. The terminal numbers the rows of one answer
// in `rowNumber`.
struct PriceLookup {
    QString request; // data: item code, shop-size range, area name
    QString start;
    QString row;
    QString end;
    QString none;
    QString table;
    QString rowNumber;
    QStringList fields;
    QString serverTable;
    QString serverKey;
};

// Recorded work the terminal sends: a count frame, one row frame per row and an end frame
// carrying its own code.
struct Upload {
    QString name;  // for logs
    QString title; // for the office, in Korean
    QString start;
    QString row;
    QString end;
    QString table;
    QStringList fields;
    // Fields that the kind's own screen adds after `fields`; the upload screen leaves them out,
    // and the PC stores them empty then.
    QStringList trailingFields;
    bool terminalFirst = false; // the terminal number leads every row
    QString ack;                // the PC's answer once the rows are stored; empty: none
    bool ackAwaited = false;    // the terminal waits for `ack` before it says the rows arrived
    // End data that the PC answers with itself instead of `ack` (the upload screen's slip
    // shipments).
    QString echoedEndData;
    QStringList key; // a row sent again replaces the one the PC stored under the same key

    // All a row frame can carry: the terminal number when it leads, the fields, the trailing
    // fields.
    QStringList rowFields() const;
    // Every acknowledgement the terminal waits for; empty when it does not wait.
    QStringList acks() const;
    // What the PC answers to an end frame with that data; empty when it does not answer.
    QString ackFor(const QString& endData) const;
};

const QList<Table>& Tables();
const QList<Download>& Downloads();
const QList<Reply>& Replies();
const PriceLookup& WebPrices();
const QList<Upload>& Uploads();

// The entries of the table named; the program's own names, so a missing one is a fault of the
// program.
const Table& TableNamed(const QString& name);
const Download& DownloadOf(const QString& table);
const Upload& UploadOf(const QString& table);
const Reply& ReplyTo(const QString& request);

// The entry a frame code belongs to; null when none.
const Download* DownloadRequested(const QString& request);
const Reply* ReplyAnswering(const QString& answer);

} // namespace mvpda::catalogue
