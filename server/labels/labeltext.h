#pragma once

#include <QDate>
#include <QString>

namespace mvpda::server::labels {

// The largest price a label shows, in won: ten digits fill the price's place.
inline constexpr double MaxLabelPrice = 9999999999.0;
// What a label shows in place of a price it cannot show.
inline const QString PriceErrorMark = QStringLiteral("가격 오류");

// Whether a label can show the price: a number from 0 to MaxLabelPrice once rounded to won.
bool IsLabelPrice(double price);
// A price in whole won with thousands separators: "4,480원"; PriceErrorMark for a price a label
// cannot show.
QString WonText(double price);
// The unit and the volume of an item, either may be empty: "EA · 600g".
QString UnitText(const QString& unit, const QString& volume);
// "행사기간 2026-12-12 ~ 2026-12-26".
QString PeriodText(const QDate& from, const QDate& to);

} // namespace mvpda::server::labels
