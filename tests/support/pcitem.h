#pragma once

#include "link/base/cp949.h"

#include <QByteArray>
#include <QStringList>

// The PC's answer to an item request ("x35"): the 19 fields of mm_items, in the PC's code page.
inline QByteArray PcItemAnswer(const QString& code, const QString& name, const QString& cost,
                               const QString& sale, const QString& stock, const QString& rate,
                               const QString& unit = QStringLiteral("EA"),
                               const QString& volume = QString()) {
    QStringList fields = {code, name, unit, volume, cost, sale, stock};
    for (const char* field : {"0", "1", "0", "0", "", "", "", "", "", "0", ""})
        fields << QLatin1StringView(field);
    fields << rate;
    return "\x02x35\x01" + mvpda::ToCp949(fields.join(u'\x04')) + "\x04\x03";
}
