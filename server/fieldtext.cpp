#include "fieldtext.h"

#include "core/fixed.h"

namespace mvpda::server {

QString FieldText(const QVariant& value) {
    // Qt writes a double such as 1000000 as "1e+06", which the terminal cannot read.
    if (value.typeId() == QMetaType::Double)
        return Fixed::fromDouble(value.toDouble()).toPlainText();
    return value.toString();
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
