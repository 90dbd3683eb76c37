#pragma once

#include <QDate>
#include <QString>

namespace mvpda::server::labels {

// A price in whole won with thousands separators: "4,480원".
QString WonText(double price);
// The unit and the volume of an item, either may be empty: "EA · 600g".
QString UnitText(const QString& unit, const QString& volume);
// "행사기간 2026-12-12 ~ 2026-12-26".
QString PeriodText(const QDate& from, const QDate& to);

} // namespace mvpda::server::labels
