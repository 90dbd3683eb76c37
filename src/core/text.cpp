/*
 * Small stateless text helpers for flags, numbers, dates, delimited fields and backslash-ended
 * paths.
 */
#include "text.h"

#include <QDate>

namespace mvpda {

QString BoolToFlag(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

bool FlagToBool(const QString& text) {
    return text == QLatin1String("1");
}

bool IsNumeric(const QString& text) {
    for (const QChar c : text)
        if (!c.isDigit() && c != u'-' && c != u'.')
            return false;
    return true;
}

// Keeps only ASCII 0 to 9, whereas IsNumeric accepts any character that QChar counts as a digit.
QString DigitsOnly(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

bool IsValidDate(const QString& text) {
    if (text.size() < 10)
        return false;
    // Separators are dropped first, so "2024-03-15" becomes "20240315": year 2024, month 3, day
    // 15. The length check above needs at least ten characters before that.
    const QString digits = DigitsOnly(text);
    if (digits.size() < 8 || !digits.startsWith(QLatin1String("20")))
        return false;
    const int year = digits.mid(0, 4).toInt();
    const int month = digits.mid(4, 2).toInt();
    const int day = digits.mid(6, 2).toInt();
    const int lastYear = QDate::currentDate().year() + 1;
    return year >= 2013 && year <= lastYear && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

QString TimeText(const QDateTime& moment) {
    return moment.toString(QStringLiteral("hh:mm:ss"));
}

QString TextBetween(const QString& text, const QString& opening, const QString& closing) {
    if (text.isEmpty() || opening.isEmpty() || closing.isEmpty())
        return QString();
    // Both searches start at the beginning, so the closing text counts at its first position
    // anywhere. For "x>a<b>" with "<" and ">", end is 1 and from is 4, so the result is empty.
    const qsizetype start = text.indexOf(opening);
    const qsizetype end = text.indexOf(closing);
    if (start < 0 || end < 0)
        return QString();
    const qsizetype from = start + opening.size();
    if (end < from)
        return QString();
    return text.mid(from, end - from);
}

QString GetField(const QString& text, QChar separator, int n) {
    if (text.isEmpty() || n < 1)
        return QString();
    QString whole = text;
    // Ending the text with a separator terminates the last field like the others. For "a,b,c", n =
    // 3 gives "c" and n = 4 gives empty; for "a,,c", n = 2 gives an empty field.
    if (!whole.endsWith(separator))
        whole += separator;
    qsizetype start = 0;
    for (int field = 1;; ++field) {
        const qsizetype end = whole.indexOf(separator, start);
        if (end < 0)
            return QString();
        if (field == n)
            return whole.mid(start, end - start);
        start = end + 1;
    }
}

QString AddBackslash(const QString& path) {
    if (path.isEmpty() || path.endsWith(u'\\'))
        return path;
    return path + u'\\';
}

} // namespace mvpda
