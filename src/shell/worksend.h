#pragma once

#include <QString>

#include <functional>

namespace mvpda {

class Terminal;

// How a screen sends one kind of recorded work to the PC and what it says about it.
struct WorkSending {
    QString table;               // the catalogue's upload of this table
    bool trailingFields = false; // the rows carry the upload's trailing fields too
    QString notConnected = QStringLiteral("서버연결이 되지 않았음"); // the probe went unanswered
    QString nothingToSend; // said when nothing is recorded; empty: nothing said
    QString sending;       // the wait box's text, followed by the count and "건"
    // Said once the frames went out (and were acknowledged where the PC answers); empty: nothing.
    std::function<QString(qsizetype count, bool done)> result;
};

// `sent` or `notSent`, whatever the count.
std::function<QString(qsizetype, bool)> FixedResult(const QString& sent, const QString& notSent);
// "<label>(n건) >> 전송 완료.." or "<label>(n건) >> 전송 실패..".
std::function<QString(qsizetype, bool)> CountedResult(const QString& label);

// Probe, the rows read (after `beforeReading`), the count frame, the wait box, the row frames, the
// end frame and, for the kinds the PC acknowledges, the wait for its answer. A failing query sends
// nothing and says nothing. True when everything went out and was acknowledged where awaited.
bool SendRecordedWork(Terminal& terminal, const WorkSending& sending,
                      const std::function<void()>& beforeReading = {});

} // namespace mvpda
