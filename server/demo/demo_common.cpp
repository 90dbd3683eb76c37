/*
 * Small helpers for the demo tables: rows of text and EAN-13 check digits.
 */
#include "demorows.h"

namespace mvpda::server::demo {

QStringList TextRow(std::initializer_list<Text> texts) {
    QStringList row;
    for (const Text& text : texts)
        row << text.value;
    return row;
}

Rows TextRows(std::initializer_list<std::initializer_list<Text>> rows) {
    Rows all;
    for (const auto& row : rows)
        all << TextRow(row);
    return all;
}

// Weights the first twelve digits 1, 3, 1, 3 and so on, then appends the digit that brings the sum
// to a multiple of ten. For "000000000001" the sum is 3, so the result ends in 7. The input needs
// at least twelve characters.
QString Ean13(const QString& twelveDigits) {
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelveDigits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return twelveDigits + QString::number((10 - sum % 10) % 10);
}

// Never goes back past January 1 of today's year. Three days back from January 2 gives January 1.
QString DateThisYear(const QDate& today, int daysBack, const QString& format) {
    const QDate day = today.addDays(-daysBack);
    const QDate firstOfYear(today.year(), 1, 1);
    return (day < firstOfYear ? firstOfYear : day).toString(format);
}

} // namespace mvpda::server::demo
