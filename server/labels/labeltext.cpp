/*
 * Builds the texts a label prints (prices, unit and volume, promotion period) and cleans
 * item-master text and codes of control characters with the tests of controlchars.h.
 */
#include "labeltext.h"

#include "server/base/controlchars.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace mvpda::server::labels {

using namespace Qt::StringLiterals;

bool IsLabelPrice(double price) {
    // Rounds before the upper bound, so 9999999999.4 passes and shows as 9,999,999,999원; NaN,
    // infinities and negatives fail.
    return std::isfinite(price) && price >= 0 && std::round(price) <= MaxLabelPrice;
}

QString WonText(double price) {
    if (!IsLabelPrice(price))
        return PriceErrorMark;
    // Built once; the Korean locale groups thousands with commas, as in "4,480원".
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

bool HasControls(const QString& text) {
    return std::any_of(text.begin(), text.end(), IsControlCharacter);
}

QString LabelText(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        // Direction controls are tested first, so they are dropped rather than turned into spaces.
        if (IsDirectionControl(c))
            continue;
        shown += IsControlCharacter(c) ? u' ' : c;
    }
    return shown;
}

QString LabelCodeText(const QString& code) {
    QString shown = code;
    for (QChar& c : shown)
        if (IsControlCharacter(c))
            c = u'?';
    return shown;
}

} // namespace mvpda::server::labels
