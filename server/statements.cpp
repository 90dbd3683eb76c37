#include "statements.h"

namespace mvpda::server::sql {

namespace {

QString placeholders(qsizetype count) {
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

} // namespace

QString CreateTable(const TableSpec& spec) {
    QStringList definitions;
    for (const QString& column : spec.columns) {
        QString definition = column + u' ' + ColumnType(column);
        if (spec.key.contains(column))
            definition += QStringLiteral(" not null");
        definitions << definition;
    }
    if (!spec.key.isEmpty())
        definitions << QStringLiteral("primary key (%1)").arg(spec.key.join(QStringLiteral(", ")));
    return QStringLiteral("create table if not exists %1 (%2)")
        .arg(spec.name, definitions.join(QStringLiteral(", ")));
}

QString CreateLookupIndex(const TableSpec& spec) {
    if (spec.lookup.isEmpty())
        return {};
    return QStringLiteral("create index if not exists ix_%1_%2 on %1 (%3)")
        .arg(spec.name, spec.lookup.join(u'_'), spec.lookup.join(QStringLiteral(", ")));
}

QString CountRows(const QString& table) {
    return QStringLiteral("select count(*) from %1").arg(table);
}

QString SelectWhere(const QString& table, const QStringList& columns, const QString& keyColumn) {
    return QStringLiteral("select %1 from %2 where %3 = ?")
        .arg(columns.join(QStringLiteral(", ")), table, keyColumn);
}

QString Insert(const QString& table, const QStringList& columns) {
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), placeholders(columns.size()));
}

QString Upsert(const QString& table, const QStringList& columns, const QStringList& key) {
    QStringList updates;
    for (const QString& column : columns)
        if (!key.contains(column))
            updates << QStringLiteral("%1 = excluded.%1").arg(column);
    return Insert(table, columns) +
           QStringLiteral(" on conflict (%1) do update set %2")
               .arg(key.join(QStringLiteral(", ")), updates.join(QStringLiteral(", ")));
}

} // namespace mvpda::server::sql
