/*
 * Counts the repeats of log lines. add logs each new line at once and starts the timer. On each
 * timeout, summarise writes one line for each entry that repeated and resets its count. The
 * destructor writes whatever is still counted.
 */
#include "summarisedlog.h"

namespace mvpda::server {

using namespace Qt::StringLiterals;

SummarisedLog::SummarisedLog(ServerLog log, int periodMs, QObject* parent)
    : QObject(parent), log_(std::move(log)) {
    timer_.setInterval(periodMs);
    connect(&timer_, &QTimer::timeout, this, &SummarisedLog::summarise);
}

SummarisedLog::~SummarisedLog() {
    for (auto it = lines_.cbegin(); it != lines_.cend(); ++it)
        logRepeats(it.key(), it.value());
    if (others_.count > 0)
        logRepeats({}, others_);
}

void SummarisedLog::add(const QString& line) {
    if (const auto repeated = lines_.find(line); repeated != lines_.end()) {
        ++repeated->count;
        return;
    }
    // Once MaxLines distinct lines are tracked, a new one is neither logged nor tracked; only the
    // total of such lines and the time of the first are kept.
    if (lines_.size() >= MaxLines) {
        if (others_.count++ == 0)
            others_.since = QDateTime::currentDateTime();
        return;
    }
    // The count starts at 0 because this first occurrence is logged now, so only later ones are
    // repeats.
    lines_.insert(line, {0, QDateTime::currentDateTime()});
    log_(line);
    if (!timer_.isActive())
        timer_.start();
}

void SummarisedLog::summarise() {
    const QDateTime now = QDateTime::currentDateTime();
    for (auto it = lines_.begin(); it != lines_.end();) {
        // A line that did not repeat in the period is forgotten, so its next occurrence is logged
        // afresh.
        if (it->count == 0) {
            it = lines_.erase(it);
            continue;
        }
        logRepeats(it.key(), *it);
        *it = {0, now};
        ++it;
    }
    if (others_.count > 0)
        logRepeats({}, others_);
    others_ = {};
    // The timer runs only while lines are tracked, and add starts it again.
    if (lines_.isEmpty())
        timer_.stop();
}

void SummarisedLog::logRepeats(const QString& line, const Repeats& repeats) {
    if (repeats.count == 0)
        return;
    const QString since = repeats.since.toString(u"hh:mm:ss"_s);
    // An empty line stands for the total of lines beyond MaxLines.
    if (line.isEmpty())
        log_(u"%1 more lines left out since %2: too many different ones"_s.arg(repeats.count)
                 .arg(since));
    else
        log_(u"%1 (%2 more times since %3)"_s.arg(line).arg(repeats.count).arg(since));
}

} // namespace mvpda::server
