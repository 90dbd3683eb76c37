#pragma once

#include "serverlog.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QTimer>

namespace mvpda::server {

// A log for lines a flood of connections would repeat without end, such as refusals: the first of
// each line is logged at once, and its repeats are counted and logged as one line per period
// ("... (523 more times since 10:41:07)") and when the log ends. Lines are told apart by their
// text, so a line names the address and the reason but no count. At most MaxLines different lines
// are counted at a time; further ones are only summed up. Used on one thread.
class SummarisedLog : public QObject {
public:
    static constexpr int MaxLines = 100;

    explicit SummarisedLog(ServerLog log, int periodMs = 60000, QObject* parent = nullptr);
    ~SummarisedLog() override;
    SummarisedLog(const SummarisedLog&) = delete;
    SummarisedLog& operator=(const SummarisedLog&) = delete;

    void add(const QString& line);

private:
    struct Repeats {
        qint64 count = 0;
        QDateTime since;
    };

    // Logs the repeats counted; a line not repeated since it was last logged is forgotten.
    void summarise();
    void logRepeats(const QString& line, const Repeats& repeats);

    ServerLog log_;
    QTimer timer_;
    QHash<QString, Repeats> lines_;
    Repeats others_; // lines beyond MaxLines
};

} // namespace mvpda::server
