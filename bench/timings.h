#pragma once

#include <QList>
#include <QString>

namespace mvpda::bench {

// The value below which `percent` of the times lie (nearest rank); 0 for no times.
double Percentile(QList<double> ms, double percent);

// One figure line, "name value", on standard output.
void PrintFigure(const QString& name, double value);

// An error of a benchmark on standard error; returns the exit status for it.
int Fail(const char* program, const QString& message);

} // namespace mvpda::bench
