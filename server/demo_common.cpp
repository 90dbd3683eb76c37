/*
 * Helpers that compute an EAN-13 check digit and clamp a day to the current year.
 */
#include "demorows.h"

namespace mvpda::server::demo {

QString Ean13(const QString& twelveDigits) {
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelveDigits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    // A sum already ending in 0 gives check digit 0, not 10.
    return twelveDigits + QString::number((10 - sum % 10) % 10);
}

QString DateThisYear(const QDate& today, int daysBack, const QString& format) {
    const QDate day = today.addDays(-daysBack);
    const QDate firstOfYear(today.year(), 1, 1);
    return (day < firstOfYear ? firstOfYear : day).toString(format);
}

} // namespace mvpda::server::demo
