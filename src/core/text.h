#pragma once

#include <QDateTime>
#include <QString>

namespace mvpda {

QString BoolToFlag(bool value);
// True only for exactly "1".
bool FlagToBool(const QString& text);
// True when every character is a digit, "-" or "."; true for empty text.
bool IsNumeric(const QString& text);
QString DigitsOnly(const QString& text);
// Digits yyyymmdd with the year from 2013 to the current year plus one, month 1-12, day 1-31.
bool IsValidDate(const QString& text);
QString TimeText(const QDateTime& moment);
QString TextBetween(const QString& text, const QString& opening, const QString& closing);
// The n-th field (from 1) of the text split at the separator.
QString GetField(const QString& text, QChar separator, int n);
QString AddBackslash(const QString& path);

} // namespace mvpda
