/*
 * Drives AnswerAllowance through a series of download events and compares its bytes() with what
 * each row expects. The rows expect the allowance to start at 128 KiB and cap at 4 MiB. It doubles
 * only when the terminal, after being held back, takes the whole current allowance, and only once
 * 1 MiB has been taken in all. A stall resets everything, including the 1 MiB count.
 */
#include "server/link/answerallowance.h"

#include <QTest>

using mvpda::server::AnswerAllowance;

namespace {

constexpr qsizetype KiB = 1024;

// One event of a download as the connection sees it: the server was held back, the terminal
// took bytes, or it took nothing for a while.
struct Event {
    // Each kind maps to one call on the allowance, as shown in the switch below.
    enum Kind { HeldBack, Taken, Stalled } kind;
    qsizetype bytes = 0;
};

Event held() {
    return {Event::HeldBack};
}
Event took(qsizetype bytes) {
    return {Event::Taken, bytes};
}
Event stalled() {
    return {Event::Stalled};
}

} // namespace

class TestAnswerAllowance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // 128 KiB at first, 4 MiB at most, grown only once 1 MiB has been taken.
    void allowanceFollowsTheTerminal_data() {
        QTest::addColumn<QList<Event>>("events");
        QTest::addColumn<qsizetype>("allowance");
        QTest::newRow("at first") << QList<Event>{} << 128 * KiB;
        QTest::newRow("held back, the terminal takes nothing")
            << QList<Event>{held(), held()} << 128 * KiB;
        // Only 512 KiB has been taken in all, which is under 1 MiB, so there is no growth yet.
        QTest::newRow("the system's buffers take the first bytes")
            << QList<Event>{took(128 * KiB), held(), took(384 * KiB), held()} << 128 * KiB;
        QTest::newRow("taken more than the buffers hold, then held back and taken")
            << QList<Event>{took(1024 * KiB), held(), took(128 * KiB)} << 256 * KiB;
        // With no hold-back, taking bytes never grows the allowance.
        QTest::newRow("taken without being held back")
            << QList<Event>{took(1024 * KiB), took(4096 * KiB)} << 128 * KiB;
        // The allowance starts at 128 KiB; after the first 1 MiB, taking 128 KiB doubles it to
        // 256, then 100 + 156 = 256 doubles it to 512, and 512 doubles it to 1024.
        QTest::newRow("doubles each time the allowance is taken")
            << QList<Event>{took(1024 * KiB), held(),          took(128 * KiB), held(),
                            took(100 * KiB),  took(156 * KiB), held(),          took(512 * KiB)}
            << 1024 * KiB;
        QTest::newRow("up to its most")
            << QList<Event>{took(1024 * KiB), held(), took(128 * KiB),  held(),
                            took(256 * KiB),  held(), took(512 * KiB),  held(),
                            took(1024 * KiB), held(), took(2048 * KiB), held(),
                            took(4096 * KiB)}
            << 4096 * KiB;
        QTest::newRow("a terminal that stops taking is held at the bound again")
            << QList<Event>{took(1024 * KiB), held(), took(128 * KiB), held(),
                            took(256 * KiB),  held(), stalled()}
            << 128 * KiB;
        // The 2 MiB taken before the stall no longer counts, so 128 KiB after the hold-back does
        // not grow the allowance.
        QTest::newRow("after a stall it shows again that it reads")
            << QList<Event>{took(2048 * KiB), stalled(), held(), took(128 * KiB)} << 128 * KiB;
    }
    void allowanceFollowsTheTerminal() {
        QFETCH(QList<Event>, events);
        QFETCH(qsizetype, allowance);
        // The arguments are the first allowance, the largest one and the amount that must be taken
        // before any growth.
        AnswerAllowance allowed(128 * KiB, 4096 * KiB, 1024 * KiB);
        for (const Event& event : std::as_const(events)) {
            switch (event.kind) {
            case Event::HeldBack:
                allowed.heldBack();
                break;
            case Event::Taken:
                allowed.taken(event.bytes);
                break;
            case Event::Stalled:
                // A terminal that stops taking is treated as a reset, which brings the allowance
                // back to its first value.
                allowed.reset();
                break;
            }
        }
        QCOMPARE(allowed.bytes(), allowance);
    }
};

QTEST_GUILESS_MAIN(TestAnswerAllowance)
#include "test_answerallowance.moc"
