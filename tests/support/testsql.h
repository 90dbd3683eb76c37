#pragma once

#include "core/appdb.h"
#include "core/database.h"

#include <QSqlRecord>
#include <QStringList>
#include <QTest>

// The rows of a query, each as its values joined by '|'; "query failed" when it failed.
inline QStringList queryRows(mvpda::Database& db, const QString& sql) {
    if (!db.OpenQuery(db.QySelect, sql))
        return {QStringLiteral("query failed")};
    QStringList out;
    while (db.QySelect.next()) {
        QStringList values;
        for (int i = 0; i < db.QySelect.record().count(); ++i)
            values << db.QySelect.value(i).toString();
        out << values.join(u'|');
    }
    db.QySelect.finish();
    return out;
}

inline QStringList queryRows(const QString& sql) {
    return queryRows(mvpda::Database1(), sql);
}

// Runs a statement that the test's set-up needs; the test fails when it fails.
inline void execSql(const QString& sql, const QVariantList& values = {}) {
    mvpda::Database& db = mvpda::Database1();
    QVERIFY2(db.ExecSql(db.QyInsert, sql, values), qPrintable(sql));
}
