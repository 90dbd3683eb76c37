/*
 * Helpers the benchmarks share for reporting: percentiles of timings, figure lines on standard
 * output, peak memory from /proc and error lines.
 */
#include "timings.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mvpda::bench {

double Percentile(QList<double> ms, double percent) {
    if (ms.isEmpty())
        return 0;
    std::sort(ms.begin(), ms.end());
    // Nearest rank: 10 times at 90 percent give rank 9, the ninth smallest; 0 percent gives rank
    // 0, clamped to the smallest.
    const auto rank = qsizetype(std::ceil(percent / 100.0 * double(ms.size())));
    return ms.at(std::clamp<qsizetype>(rank - 1, 0, ms.size() - 1));
}

void PrintFigure(const QString& name, double value) {
    std::printf("%s %.1f\n", name.toUtf8().constData(), value);
    std::fflush(stdout);
}

double PeakRssMib(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

int Fail(const char* program, const QString& message) {
    std::fprintf(stderr, "%s: %s\n", program, message.toUtf8().constData());
    return 1;
}

} // namespace mvpda::bench
