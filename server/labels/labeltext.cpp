#include "labeltext.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace mvpda::server::labels {

using namespace Qt::StringLiterals;

bool IsLabelPrice(double price) {
    return std::isfinite(price) && price >= 0 && std::round(price) <= MaxLabelPrice;
}

QString WonText(double price) {
    if (!IsLabelPrice(price))
        return PriceErrorMark;
    static const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    return korean.toString(qint64(std::llround(price))) + u"원"_s;
}

QString UnitText(const QString& unit, const QString& volume) {
    QStringList parts;
    for (const QString& part : {unit, volume})
        if (!part.isEmpty())
            parts << part;
    return parts.join(u" · "_s);
}

QString PeriodText(const QDate& from, const QDate& to) {
    return u"행사기간 %1 ~ %2"_s.arg(from.toString(u"yyyy-MM-dd"_s), to.toString(u"yyyy-MM-dd"_s));
}

} // namespace mvpda::server::labels
