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

// Whether the text holds a control character, a line or paragraph separator, or a direction
// control (which turns the text around it, such as U+202E).
bool HasControls(const QString& text);
// Text of the item master as a label prints it: line breaks, tabs and other control characters
// become spaces and direction controls are left out, so the text reads as it is stored.
QString LabelText(const QString& text);
// A code as a label prints it in letters: control characters and direction controls show as "?",
// so that a code holding them cannot pass for another one.
QString LabelCodeText(const QString& code);

} // namespace mvpda::server::labels
