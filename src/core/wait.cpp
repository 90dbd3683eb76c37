/*
 * Two ways of blocking the caller while the event loop keeps running.
 */
#include "wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace mvpda {

void Delay(int ms) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    tick.setSingleShot(true);
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    while (clock.elapsed() < ms) {
        // Re-armed with the remaining time in case the loop returns early; ms of 0 or less returns
        // at once.
        tick.start(int(ms - clock.elapsed()));
        loop.exec();
    }
}

void WaitUntil(const std::function<bool()>& done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace mvpda
