/*
 * Sends one kind of recorded work to the PC. It probes the server, reads every row of the upload,
 * sends the count frame and the row frames, and, where the upload expects it, waits for an
 * acknowledgement. A wait box shows meanwhile, then a result text from the WorkSending, such as
 * one made by FixedResult or CountedResult. A failed count frame clears the result but the rows
 * are still sent.
 */
#include "worksend.h"

#include "core/fixed.h"
#include "core/settings.h"
#include "core/text.h"
#include "link/base/catalogue.h"
#include "link/net/pclink.h"
#include "link/net/upload.h"
#include "shell/dialogs.h"
#include "terminal/terminal.h"

namespace mvpda {

std::function<QString(qsizetype, bool)> FixedResult(const QString& sent, const QString& notSent) {
    return [sent, notSent](qsizetype, bool done) { return done ? sent : notSent; };
}

std::function<QString(qsizetype, bool)> CountedResult(const QString& label) {
    return [label](qsizetype count, bool done) {
        return label + QLatin1Char('(') + NumToStr(Fixed::fromWhole(count)) +
               (done ? QStringLiteral("건) >> 전송 완료..") : QStringLiteral("건) >> 전송 실패.."));
    };
}

bool SendRecordedWork(Terminal& terminal, const WorkSending& sending,
                      const std::function<void()>& beforeReading) {
    PcLink& pc = terminal.link();
    if (!pc.CheckServer()) {
        ShowMsg(sending.notConnected, false);
        return false;
    }
    if (beforeReading)
        beforeReading();
    // Read before anything goes out, so that a failing query sends no count frame.
    const catalogue::Upload& kind = catalogue::UploadOf(sending.table);
    const std::optional<QList<QStringList>> rows = ReadUploadRows(
        terminal.database(), kind, terminal.settings().pos_no, sending.trailingFields);
    if (!rows)
        return false;
    // No rows is not a failed query: nothingToSend is said when set, and nothing goes to the link.
    if (rows->isEmpty()) {
        if (!sending.nothingToSend.isEmpty())
            ShowMsg(sending.nothingToSend, false);
        return false;
    }
    const QString count = QString::number(rows->size());
    bool done = pc.SendFrame(kind.start, count);
    ShowWait(sending.sending + count + QStringLiteral("건"), false, 1000);
    // SendUploadRows is evaluated before done, so the rows go out even after a failed count frame;
    // that failure still makes the result false.
    done = SendUploadRows(pc, kind, *rows) && done;
    if (done && kind.ackAwaited) {
        pc.StartAckTimer(kind.acks());
        done = pc.WaitForAck();
    }
    ShowWait(QString(), true, 0);
    // A missing result function or an empty text shows no message; the wait box is closed either
    // way.
    const QString said = sending.result ? sending.result(rows->size(), done) : QString();
    if (!said.isEmpty())
        ShowMsg(said, false);
    return done;
}

} // namespace mvpda
