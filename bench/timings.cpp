#include "timings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mvpda::bench {

double Percentile(QList<double> ms, double percent) {
    if (ms.isEmpty())
        return 0;
    std::sort(ms.begin(), ms.end());
    const auto rank = qsizetype(std::ceil(percent / 100.0 * double(ms.size())));
    return ms.at(std::clamp<qsizetype>(rank - 1, 0, ms.size() - 1));
}

void PrintFigure(const QString& name, double value) {
    std::printf("%s %.1f\n", name.toUtf8().constData(), value);
    std::fflush(stdout);
}

int Fail(const char* program, const QString& message) {
    std::fprintf(stderr, "%s: %s\n", program, message.toUtf8().constData());
    return 1;
}

} // namespace mvpda::bench
