#pragma once

#include "core/database.h"

#include <QSqlRecord>
#include <QStringList>
#include <QTest>

// The rows of a query, each as its values joined by '|'; "query failed" when it failed.
inline QStringList queryRows(mvpda::Database& db, const QString& sql) {
    const auto records = db.SelectRecords(sql);
    if (!records)
        return {QStringLiteral("query failed")};
    QStringList out;
    for (const QSqlRecord& record : *records) {
        QStringList values;
        for (int i = 0; i < record.count(); ++i)
            values << record.value(i).toString();
        out << values.join(u'|');
    }
    return out;
}

// Runs a statement that the test's set-up needs; the test fails when it fails.
inline void execSql(mvpda::Database& db, const QString& sql, const QVariantList& values = {}) {
    QVERIFY2(db.ExecSql(db.QyInsert, sql, values), qPrintable(sql));
}

// An item of the master with its name alone.
inline void addItem(mvpda::Database& db, const QString& code, const QString& name) {
    execSql(db, QStringLiteral("insert into mm_items (item_cd, item_nm) values (?, ?)"),
            {code, name});
}
