#pragma once

#include <QList>
#include <QString>

namespace mvpda::bench {

// The value below which `percent` of the times lie (nearest rank); 0 for no times.
double Percentile(QList<double> ms, double percent);

// One figure line, "name value", on standard output.
void PrintFigure(const QString& name, double value);

// Peak resident memory of a process in MiB (VmHWM from /proc: unlike getrusage's, it does not
// count what the process that started it held); -1 when it cannot be read.
double PeakRssMib(qint64 pid);

// An error of a benchmark on standard error; returns the exit status for it.
int Fail(const char* program, const QString& message);

} // namespace mvpda::bench
