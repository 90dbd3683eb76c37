/*
 * Turns a cell's raw value into the text an import column wants. Numbers are rounded to 15
 * significant digits, serial numbers become dates and times, and ISO dates are reformatted.
 * shown() settles the final format, and the column's kind takes precedence over the cell's format.
 */
#include "xlsxvalues.h"

#include <QDateTime>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

constexpr qint64 SecondsPerDay = 24 * 60 * 60;

bool allDigits(QStringView text) {
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

QString shown(const QDate& date, const QTime& time, DateForm form, ImportColumn::Kind kind) {
    // A date or time column gets only that part, whatever the cell's format. Number and text
    // columns fall through to the cell's own form.
    switch (kind) {
    case ImportColumn::Kind::Date:
        return date.toString(u"yyyy-MM-dd"_s);
    case ImportColumn::Kind::Time:
        return time.toString(u"HH:mm:ss"_s);
    case ImportColumn::Kind::Number:
    case ImportColumn::Kind::Text:
        break;
    }
    if (form == DateForm::Time)
        return time.toString(u"HH:mm:ss"_s);
    if (form == DateForm::DateTime)
        return date.toString(u"yyyy-MM-dd"_s) + u' ' + time.toString(u"HH:mm:ss"_s);
    return date.toString(u"yyyy-MM-dd"_s);
}

} // namespace

QString PlainNumber(QStringView number) {
    // A short run of digits is already exact. A run of 16 or more digits is rounded like any other
    // number.
    if (number.size() <= 15 && allDigits(number))
        return number.toString(); // the most common case: nothing to round
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return number.toString();
    char digits[40];
    // Printing 15 significant digits and reading them back drops float noise: 0.30000000000000004
    // becomes 0.3. Shortest fixed notation then gives 0.3 with no exponent.
    std::snprintf(digits, sizeof digits, "%.15g", value);
    const double rounded = std::strtod(digits, nullptr);
    // This also turns -0 into 0.
    if (rounded == 0)
        return u"0"_s;
    return QString::number(rounded, 'f', QLocale::FloatingPointShortest);
}

QString SerialValue(QStringView number, DateForm form, ImportColumn::Kind kind, bool date1904) {
    bool ok = false;
    const double serial = number.toDouble(&ok);
    if (!ok || kind == ImportColumn::Kind::Number || !(serial >= 0) || serial >= 2958466)
        return PlainNumber(number);
    // Rounding to whole seconds first keeps the time within a day: a fraction just under 1 rounds
    // to 86400 seconds, which becomes the next day at 00:00:00. Serial 45000.5 gives day 45000 at
    // 12:00:00.
    const qint64 seconds = std::llround(serial * SecondsPerDay);
    const qint64 days = seconds / SecondsPerDay;
    const QTime time = QTime(0, 0).addSecs(int(seconds % SecondsPerDay));
    QDate date;
    // In the 1900 system, days 1 to 59 count from one day later than the later days do. Day 60,
    // the leap day only Excel counts, and day 0 leave the date invalid.
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days >= 1 && days < 60)
        date = QDate(1899, 12, 31).addDays(days);
    else if (days > 60)
        date = QDate(1899, 12, 30).addDays(days); // Excel counts a 29 February 1900
    const bool wantsDate = kind == ImportColumn::Kind::Date ||
                           (kind == ImportColumn::Kind::Text && form != DateForm::Time);
    // An invalid date falls back to the number only when a date must be shown, so a time-only
    // result still shows its time.
    if (wantsDate && !date.isValid())
        return PlainNumber(number);
    return shown(date, time, form, kind);
}

QString IsoDateValue(QStringView text, ImportColumn::Kind kind) {
    const QString iso = text.toString();
    QDateTime moment = QDateTime::fromString(iso, Qt::ISODate);
    if (!moment.isValid()) {
        const QDate date = QDate::fromString(iso, Qt::ISODate);
        if (!date.isValid())
            return iso;
        moment = QDateTime(date, QTime(0, 0));
    }
    const DateForm form = iso.contains(u'T') ? DateForm::DateTime : DateForm::Date;
    return kind == ImportColumn::Kind::Number ? iso
                                              : shown(moment.date(), moment.time(), form, kind);
}

} // namespace mvpda::server
