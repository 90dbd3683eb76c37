/*
 * Builds the demo's working day as uploads from terminals 11, 12 and 13, timed along twelve steps
 * between 8 o'clock and the current hour. Each terminal sends four purchases and one stock count.
 * Terminal 11 adds print requests, terminal 12 a promotion proposal, and terminal 13 shipments and
 * carcass stock taken from the demo's production slips. Item and vendor fields are read by index
 * with value(), so an index out of range yields empty texts.
 */
#include "demoday.h"

#include "demorows.h"

#include <QDateTime>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

struct Purchase {
    int item;   // index into the demo's items
    int count;  // below 0: a return
    int vendor; // index into the demo's vendors
};

struct Count {
    int item;
    int counted;
};

QString number(double value) {
    // Rounds to a whole number, without a decimal point.
    return QString::number(value, 'f', 0);
}

// The purchase row the terminal sends: the amount is price × count, the tax a tenth of the
// amount's price with tax (1/11), both as the terminal rounds them.
QStringList purchaseRow(const QString& date, const QStringList& item, const QString& vendor,
                        int count, bool newItem) {
    const double buy = item.value(4).toDouble();
    const double amount = buy * count;
    // Example: a buy price of 3100 and a count of 12 give an amount of 37200 and, for a taxed item
    // (field 8 is "1"), a tax of 3381.81, cut rather than rounded.
    const double tax = item.value(8) == u"1"_s ? std::trunc(amount / 11 * 100) / 100 : 0;
    // A negative count marks the row a return and makes amount and tax negative too.
    return {date,           vendor,
            item.value(0),  count < 0 ? u"1"_s : u"0"_s,
            number(buy),    QString::number(count),
            number(amount), QString::number(tax, 'f', 2),
            item.value(4),  item.value(5),
            u"0"_s,         newItem ? u"1"_s : u"0"_s};
}

} // namespace

QList<DemoUpload> DemoDay(const QDateTime& now) {
    const QDate today = now.date();
    const QString date = today.toString(u"yyyy-MM-dd"_s);
    const demo::Rows items = demo::Items();
    const demo::Rows vendors = demo::Vendors();
    // At least 9, so the twelve steps span an hour even before 9 o'clock.
    const int lastHour = std::max(9, now.time().hour());
    // The hours of the day the terminals sent something, from 8 o'clock to the hour of `now`.
    const auto hour = [lastHour](int step, int steps) {
        // Example: with lastHour 9, step 5 gives 8 + 5/11 = 8 by integer division and minute 85 %
        // 60 = 25, so 08:25; step 11 gives 09:07.
        return QTime(8 + (lastHour - 8) * step / std::max(1, steps - 1), (step * 17) % 60);
    };

    QList<DemoUpload> day;
    const Purchase purchases[][4] = {
        {{0, 12, 0}, {1, 6, 0}, {17, 10, 0}, {16, -2, 0}},
        {{2, 8, 1}, {3, 24, 1}, {4, 30, 2}, {5, 4, 2}},
        {{6, 20, 3}, {7, 24, 3}, {8, 15, 6}, {18, 10, 7}},
    };
    const QStringList terminals{u"11"_s, u"12"_s, u"13"_s};
    for (int t = 0; t < 3; ++t) {
        for (int i = 0; i < 4; ++i) {
            const Purchase& p = purchases[t][i];
            // Terminal t's purchases take steps 4t to 4t+3; only terminal 13's last one is flagged
            // a new item.
            day << DemoUpload{
                u"tt_buy"_s,
                terminals.at(t),
                hour(t * 4 + i, 12),
                {purchaseRow(date, items.value(p.item), vendors.value(p.vendor).value(0), p.count,
                             t == 2 && i == 3)}};
        }
    }

    const Count counts[][5] = {
        {{0, 45}, {1, 36}, {4, 110}, {9, 30}, {10, 15}},
        {{11, 27}, {12, 18}, {13, 10}, {14, 25}, {23, 10}},
        {{9, 33}, {15, 19}, {16, 22}, {24, 55}, {25, 40}},
    };
    for (int t = 0; t < 3; ++t) {
        QList<QStringList> rows;
        for (const Count& c : counts[t]) {
            const QStringList& item = items.value(c.item);
            // The difference is counted minus the item's stock field, so a shortfall is negative.
            const int stock = item.value(6).toInt();
            // Each counted row is stamped one step before its upload arrives.
            rows << QStringList{item.value(0),
                                hour(t * 4 + 2, 12).toString(u"hh:mm:ss"_s),
                                QString::number(c.counted),
                                QString::number(stock),
                                QString::number(c.counted - stock),
                                item.value(4),
                                item.value(5)};
        }
        day << DemoUpload{u"tt_st"_s, terminals.at(t), hour(t * 4 + 3, 12), rows};
    }

    day << DemoUpload{
        u"tt_barprint"_s,
        terminals.at(0),
        hour(5, 12),
        {{items.value(0).value(0)}, {items.value(9).value(0)}, {items.value(10).value(0)}}};
    // A proposed promotion of item 2 for seven days from today at 90% of its sale price, rounded;
    // e.g. 2690 becomes 2421.
    day << DemoUpload{
        u"mm_bar"_s,
        terminals.at(1),
        hour(6, 12),
        {{items.value(2).value(0), date, u"00:00:00"_s, today.addDays(6).toString(u"yyyy-MM-dd"_s),
          u"23:59:59"_s, items.value(2).value(4),
          number(items.value(2).value(5).toDouble() * 0.9)}}};

    const demo::Rows slipRows = demo::ProductionSlips(today);
    QList<QStringList> shipments;
    const QStringList customers{u"200101"_s, u"200102"_s, u"200102"_s, u"200103"_s};
    // Only the first four slips are shipped, fewer if the slip rows are fewer; customer 200102
    // takes two of them.
    for (int s = 0; s < 4 && s < slipRows.size(); ++s) {
        const QString& prodNo = slipRows.at(s).value(0);
        // The weight in kg the slip's number carries after its date and code.
        const double weight = prodNo.mid(14, 6).toDouble() / 1000;
        // Example: the number PR + yymmdd + 210001 + 012340 + 0001 carries 012340 at index 14, so
        // 12.34 kg; field 4 of the slip row is its identification number.
        shipments << QStringList{terminals.at(2),
                                 date,
                                 customers.at(s),
                                 prodNo,
                                 hour(8 + s, 12).toString(u"hh:mm:ss"_s),
                                 QString::number(weight, 'f', 2),
                                 slipRows.at(s).value(4),
                                 u""_s,
                                 u""_s,
                                 u""_s,
                                 u""_s,
                                 u""_s,
                                 u""_s,
                                 u""_s};
    }
    day << DemoUpload{u"co_sale"_s, terminals.at(2), hour(10, 12), shipments};
    QList<QStringList> carcasses;
    // Every slip goes to carcass stock, alternating A01 and B02 by index.
    for (int s = 0; s < slipRows.size(); ++s)
        carcasses << QStringList{date, slipRows.at(s).value(0),
                                 hour(11, 12).toString(u"hh:mm:ss"_s),
                                 s % 2 == 0 ? u"A01"_s : u"B02"_s};
    day << DemoUpload{u"co_stock"_s, terminals.at(2), hour(11, 12), carcasses};
    return day;
}

} // namespace mvpda::server
