#include "fieldtext.h"

#include "core/fixed.h"

#include <QLocale>

#include <cmath>

namespace mvpda::server {

QString FieldText(const QVariant& value) {
    return value.typeId() == QMetaType::Double ? NumberText(value.toDouble()) : value.toString();
}

QString NumberText(double number) {
    // Qt writes a double such as 1000000 as "1e+06", which the terminal cannot read. A double
    // holds four decimals exactly only below 2^53 / 10,000; a larger one is written with every
    // digit it has instead of being rounded or cut to Fixed's range.
    constexpr double fixedExact = 9007199254740992.0 / Fixed::Scale;
    if (std::fabs(number) < fixedExact)
        return Fixed::fromDouble(number).toPlainText();
    return QString::number(number, 'f', QLocale::FloatingPointShortest);
}

QString NotNull(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

QStringList RowFields(const QSqlQuery& query, int first, int count) {
    QStringList fields;
    fields.reserve(count);
    for (int i = first; i < first + count; ++i)
        fields << FieldText(query.value(i));
    return fields;
}

} // namespace mvpda::server
