#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace mvpda::server {

// The rows each terminal sent in each hour of a day.
using HourlyRows = QHash<QString, std::array<qint64, 24>>;

// A bar chart (inline SVG) of the rows received per hour, one group per hour and one bar per
// terminal that sent rows in it, each with a <title> naming terminal, hour and rows; axis
// labels and a legend. `id` names the picture; `label` describes it to a screen reader.
QString HourlyChart(const QString& id, const QString& label, const QStringList& terminals,
                    const HourlyRows& rows);

// One bar of the difference chart: what it stands for and its value (either sign).
struct DifferenceBar {
    QString label;
    double value = 0;
    QString valueText;
};

// A horizontal bar chart (inline SVG) of values either side of zero, one labelled bar each.
QString DifferenceChart(const QString& id, const QString& label, const QList<DifferenceBar>& bars);

} // namespace mvpda::server
