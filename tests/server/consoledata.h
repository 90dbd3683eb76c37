/*
 * Stores rows straight into an upload kind's server table so console tests can read them back.
 * Each row becomes one parameterised insert: first the store, terminal and received_at columns,
 * then every field in the row's hash. If an insert is refused, the current test fails with the
 * tail of the fixture's log.
 */
#pragma once

#include "server/data/fieldtext.h"
#include "server/data/tables.h"
#include "server/data/uploadkinds.h"
#include "serverfixture.h"

#include <QHash>
#include <QTest>

// Rows of the upload kinds as the server keeps them, stored directly: the console reads them.
struct ConsoleRow {
    QString store;
    QString terminal;
    QString receivedAt; // "yyyy-MM-dd hh:mm:ss"
    QHash<QString, QString> fields;
};

inline void storeConsoleRows(ServerFixture& server, const QString& kind,
                             const QList<ConsoleRow>& rows) {
    using namespace mvpda;
    using namespace Qt::StringLiterals;
    // The table name is looked up from the kind through the catalogue and the server's upload
    // table, so every row of one call goes to the same table.
    const QString table = server::UploadTable(catalogue::UploadOf(kind)).name;
    for (const ConsoleRow& row : rows) {
        QStringList columns{u"store"_s, u"terminal"_s, u"received_at"_s};
        // There is one placeholder per column, kept in step with columns and values, so all data
        // is bound and none is spliced into the statement.
        QStringList marks{u"?"_s, u"?"_s, u"?"_s};
        QVariantList values{server::NotNull(row.store), server::NotNull(row.terminal),
                            row.receivedAt};
        for (auto field = row.fields.begin(); field != row.fields.end(); ++field) {
            columns << field.key();
            marks << u"?"_s;
            // A text column gets the field's text. Any other column gets the text as a double, so
            // "12.5" is stored as 12.5 and text that is not a number as 0.
            values << (server::ColumnType(field.key()) == u"text"_s
                           ? QVariant(server::NotNull(field.value()))
                           : QVariant(field.value().toDouble()));
        }
        // On failure QVERIFY2 returns from this function, so later rows are not stored.
        QVERIFY2(server.db().ExecSql(server.db().QyInsert,
                                     u"insert into %1 (%2) values (%3)"_s.arg(
                                         table, columns.join(u", "_s), marks.join(u", "_s)),
                                     values),
                 qPrintable(server.log().join(u"\n"_s).right(400)));
    }
}
