/*
 * Builds two inline SVG charts as strings: a grouped vertical bar chart of per-hour counts for
 * each terminal, and a horizontal chart of signed values drawn either side of a zero line. Both
 * begin with svgStart. Shapes are then appended with coordinates taken from fixed layout constants
 * and scaled to the largest value. Caller text goes through cut or toHtmlEscaped before it enters
 * the markup, and coordinates go through number. The colour list is indexed by a terminal's
 * position, so its legend square and its bars share one fill.
 */
#include "consolechart.h"

#include <algorithm>
#include <cmath>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// A terminal's position modulo eight picks the fill, so the ninth terminal reuses the first one.
const QStringList Colors{u"#1d5fa8"_s, u"#e07b00"_s, u"#2e8b57"_s, u"#b03060"_s,
                         u"#6a4c93"_s, u"#00838f"_s, u"#8d6e63"_s, u"#546e7a"_s};

// One decimal keeps coordinates short: for example, 130.333… is written as "130.3".
QString number(double value) {
    return QString::number(value, 'f', 1);
}

// The cut happens before the escape, so an entity such as &amp; is never split. With length 14, a
// 20-character name shows its first 14 characters followed by "…".
QString cut(const QString& text, qsizetype length) {
    return (text.size() > length ? text.left(length) + u'…' : text).toHtmlEscaped();
}

// The same numbers serve as the viewBox and as width/height, so one unit is one pixel until CSS
// scales the picture down; `label` is escaped, `id` goes in as given.
QString svgStart(const QString& id, const QString& label, int width, int height) {
    return u"<svg id=\"%1\" role=\"img\" aria-label=\"%2\" viewBox=\"0 0 %3 %4\" width=\"%3\" "
           u"height=\"%4\" xmlns=\"http://www.w3.org/2000/svg\" font-size=\"11\" "
           u"font-family=\"sans-serif\">\n"_s.arg(id, label.toHtmlEscaped())
               .arg(width)
               .arg(height);
}

} // namespace

QString HourlyChart(const QString& id, const QString& label, const QStringList& terminals,
                    const HourlyRows& rows) {
    // `left` leaves room for the axis numbers, `top` for the legend line and `bottom` for the hour
    // labels; `plot` is the bar area's height and `group` is the width given to each hour.
    constexpr int left = 44, top = 30, plot = 180, bottom = 36, group = 30;
    // 44 + 24 × 30 + 10 = 774 units wide.
    const int width = left + 24 * group + 10;
    // Starting at 1 keeps the height step from dividing by zero when `rows` is empty or all zero;
    // the axis top then reads 1.
    qint64 highest = 1;
    for (const auto& hours : rows)
        highest = std::max(highest, *std::max_element(hours.begin(), hours.end()));
    QString svg = svgStart(id, label, width, top + plot + bottom);
    // Legend.
    // One line of at most six names.
    for (qsizetype t = 0; t < terminals.size() && t < 6; ++t) {
        // Entries are 120 units apart from the plot's left edge, so the sixth (t = 5) starts at
        // 644.
        const double x = left + double(t) * 120;
        constexpr double y = 4;
        svg += u"<rect class=\"key\" x=\"%1\" y=\"%2\" width=\"10\" height=\"10\" fill=\"%3\"/>"
               u"<text x=\"%4\" y=\"%5\">%6</text>\n"_s.arg(
                   number(x), number(y), Colors[t % Colors.size()], number(x + 14), number(y + 9),
                   cut(terminals[t], 14));
    }
    // Past six names, one text at 44 + 720 = 764 gives the count of the others. Bars are still
    // drawn for every terminal.
    if (terminals.size() > 6)
        svg += u"<text x=\"%1\" y=\"13\">외 %2대</text>\n"_s.arg(left + 6 * 120)
                   .arg(terminals.size() - 6);
    // Axes: the rows up the left, the hours along the bottom.
    const int base = top + plot;
    svg += u"<line x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\" stroke=\"#555\"/>"
           u"<line x1=\"%1\" y1=\"%3\" x2=\"%4\" y2=\"%3\" stroke=\"#555\"/>\n"_s.arg(left)
               .arg(top)
               .arg(base)
               .arg(left + 24 * group);
    svg += u"<text x=\"%1\" y=\"%2\" text-anchor=\"end\">%3</text>"
           u"<text x=\"%1\" y=\"%4\" text-anchor=\"end\">0</text>\n"_s.arg(left - 4)
               .arg(top + 4)
               .arg(highest)
               .arg(base);
    svg += u"<text x=\"4\" y=\"%1\">행</text>\n"_s.arg(top - 6);
    // Each hour's label sits in the middle of its group: hour 0 at 44 + 15 = 59.
    for (int hour = 0; hour < 24; ++hour)
        svg += u"<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>"_s
                   .arg(number(left + hour * group + group / 2.0))
                   .arg(base + 14)
                   .arg(hour);
    svg += u"\n<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">시</text>\n"_s.arg(left + 12 * group)
               .arg(base + 30);
    // The group's width less 4 units of gap is shared by all terminals, not only the six in the
    // legend; with 3 terminals each bar is 26 / 3 ≈ 8.7 wide. The max keeps an empty list from
    // dividing by zero.
    const double barWidth = double(group - 4) / std::max<qsizetype>(1, terminals.size());
    for (qsizetype t = 0; t < terminals.size(); ++t) {
        // A terminal missing from `rows` gets a value-initialised array of zeros and so draws no
        // bars.
        const std::array<qint64, 24> hours = rows.value(terminals[t]);
        for (int hour = 0; hour < 24; ++hour) {
            // Zero or negative counts leave an empty slot instead of a zero-height rect.
            if (hours[hour] <= 0)
                continue;
            // With highest 200, a count of 50 is 50 × 180 / 200 = 45 units tall, drawn from base −
            // 45 down to the axis.
            const double height = double(hours[hour]) * plot / double(highest);
            svg +=
                u"<rect class=\"bar\" x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                u"fill=\"%5\"><title>%6 · %7시 · %8행</title></rect>\n"_s.arg(
                    number(left + hour * group + 2 + double(t) * barWidth), number(base - height),
                    number(barWidth), number(height), Colors[t % Colors.size()],
                    cut(terminals[t], 40), QString::number(hour), QString::number(hours[hour]));
        }
    }
    return svg + u"</svg>\n"_s;
}

QString DifferenceChart(const QString& id, const QString& label, const QList<DifferenceBar>& bars) {
    // `labels` is the name column on the left, `half` the room on each side of zero, and
    // `rowHeight` the vertical step per bar.
    constexpr int labels = 220, half = 240, rowHeight = 22, top = 6;
    const int width = labels + 2 * half + 10;
    // The zero line falls at 220 + 240 = 460 of a 710-wide picture.
    const int zero = labels + half;
    double largest = 0;
    for (const DifferenceBar& bar : bars)
        largest = std::max(largest, std::abs(bar.value));
    // Height grows with the bar count: 6 + n × 22 + 8.
    QString svg = svgStart(id, label, width, top + int(bars.size()) * rowHeight + 8);
    svg += u"<line x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\" stroke=\"#555\"/>\n"_s.arg(zero)
               .arg(top - 4)
               .arg(top + bars.size() * rowHeight + 2);
    for (qsizetype i = 0; i < bars.size(); ++i) {
        const DifferenceBar& bar = bars[i];
        const double y = top + double(i) * rowHeight;
        // The longest bar is 240 − 70 = 170 units, leaving room past its end for the value text.
        // With largest 40, a value of −10 gives 42.5. When every value is zero, every length is
        // zero.
        const double length = largest > 0 ? std::abs(bar.value) * (half - 70) / largest : 0;
        const bool negative = bar.value < 0;
        // Negative bars grow leftwards, so they start at zero − length; positive bars start at the
        // zero line.
        const double x = negative ? zero - length : zero;
        svg += u"<text x=\"%1\" y=\"%2\" text-anchor=\"end\">%3</text>"_s.arg(labels - 6)
                   .arg(number(y + 14))
                   .arg(cut(bar.label, 28));
        // The width is at least 1, so a zero value still shows a sliver at the zero line.
        svg += u"<rect class=\"bar\" x=\"%1\" y=\"%2\" width=\"%3\" height=\"16\" fill=\"%4\">"
               u"<title>%5: %6</title></rect>"_s.arg(
                   number(x), number(y + 2), number(std::max(length, 1.0)),
                   negative ? u"#b00020"_s : u"#1d5fa8"_s, cut(bar.label, 60), bar.valueText);
        // The value text sits 4 units past the bar's end: end-anchored left of a negative bar,
        // start-anchored right of a positive one.
        svg += u"<text x=\"%1\" y=\"%2\" text-anchor=\"%3\">%4</text>\n"_s.arg(
            number(negative ? x - 4 : x + std::max(length, 1.0) + 4), number(y + 14),
            negative ? u"end"_s : u"start"_s, bar.valueText);
    }
    return svg + u"</svg>\n"_s;
}

} // namespace mvpda::server
