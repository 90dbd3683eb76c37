#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace mvpda::server {

// A stored value as a frame field: numbers as plain decimal text without exponent or trailing
// zeros ("1250000", "24.81"), NULL as empty text.
QString FieldText(const QVariant& value);
// A stored double as FieldText writes it.
QString NumberText(double number);
// A missing frame field is a null string, which would be bound as NULL; stored and compared it
// must be empty text.
QString NotNull(const QString& text);
// Columns first .. first + count - 1 of the query's current row.
QStringList RowFields(const QSqlQuery& query, int first, int count);

} // namespace mvpda::server
