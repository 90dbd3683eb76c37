#pragma once

// Rows of the demo data set, one function per table, each row with every column of its table.

#include <QDate>
#include <QList>
#include <QStringList>

namespace mvpda::server::demo {

using Rows = QList<QStringList>;

// A text of a demo row: a UTF-8 literal or a text made at run time.
struct Text {
    Text(const char* utf8) : value(QString::fromUtf8(utf8)) {}
    Text(QString text) : value(std::move(text)) {}
    QString value;
};

QStringList TextRow(std::initializer_list<Text> texts);
Rows TextRows(std::initializer_list<std::initializer_list<Text>> rows);

Rows Items();
// An item with a 13-digit code and a Korean name; serials from 1 give distinct codes.
QStringList GeneratedItem(int serial);
Rows Vendors();
Rows Members(const QDate& today);
Rows IdNumbers(const QDate& today);
Rows MeatKinds();
Rows MeatSubKinds();
Rows Sexes();
Rows Parts();
Rows Promotions(const QDate& today);
Rows WebPrices(const QDate& today);
Rows ProductionSlips(const QDate& today);

// An EAN-13 code: the twelve digits given and their check digit.
QString Ean13(const QString& twelveDigits);
// `daysBack` days before today, but not before the first of January of today's year.
QString DateThisYear(const QDate& today, int daysBack,
                     const QString& format = QStringLiteral("yyyy-MM-dd"));

} // namespace mvpda::server::demo
