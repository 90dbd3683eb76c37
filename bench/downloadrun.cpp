/*
 * Runs one item-master download over a terminal link to a server on the local machine and times it
 * from the request to the stored master. connectLink first waits in a local event loop until the
 * connection changes, the socket reports an error or five seconds pass. RunItemDownload then hands
 * the link's download frames to a MasterDownload, gives it a CountingView and sends the request. A
 * second loop runs until a master ends, the socket disconnects or ten minutes pass. The view's
 * progress count and its time of the stored item master make up the result.
 */
#include "downloadrun.h"

#include "link/base/catalogue.h"
#include "link/net/download.h"
#include "link/net/pclink.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace mvpda::bench {

namespace {

constexpr int ConnectWaitMs = 5000;
constexpr int DownloadWaitMs = 600000;

// Counts the progress updates and notes when the item master is stored.
class CountingView : public DownloadView {
public:
    CountingView(QEventLoop& loop, const QElapsedTimer& clock) : loop_(loop), clock_(clock) {}

    // Quitting is queued, so the loop ends only after the current call returns, by when showDone
    // has noted the time.
    void setRequestEnabled(bool enabled) override {
        // The end of a master, stored or not; its showDone follows within the same call.
        if (enabled)
            QTimer::singleShot(0, &loop_, &QEventLoop::quit);
    }
    void showStart(const QString&, int) override {}
    void showProgress(int) override { ++progressUpdates; }
    void showLine(const QString&) override {}
    void showDone(const catalogue::Download& master) override {
        // Only the item master counts; any other master's end leaves storedAfterNs at -1, which
        // RunItemDownload reports as an error.
        if (master.table == QLatin1String("mm_items"))
            storedAfterNs = clock_.nsecsElapsed();
    }

    int progressUpdates = 0;
    qint64 storedAfterNs = -1;

private:
    QEventLoop& loop_;
    const QElapsedTimer& clock_;
};

bool connectLink(PcLink& link, quint16 port) {
    QEventLoop loop;
    QObject::connect(&link, &PcLink::connectionChanged, &loop, &QEventLoop::quit);
    QObject::connect(&link.MySocket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(ConnectWaitMs, &loop, &QEventLoop::quit);
    link.Connect(QStringLiteral("127.0.0.1"), QString::number(port));
    loop.exec();
    // Whichever of the three events ended the loop, only the link's own state decides success; a
    // timeout or a socket error gives false.
    return link.Connected();
}

} // namespace

DownloadRun RunItemDownload(Database& db, quint16 port) {
    DownloadRun run;
    PcLink link(db, {});
    MasterDownload download(db, {});
    // Every download frame the link receives goes to this MasterDownload, which stores it in `db`.
    link.setDownloadHandler([&](const Frame& f) { return download.HandleFrame(f); });
    link.TimerQue.start();
    if (!connectLink(link, port)) {
        run.error = QStringLiteral("cannot connect to 127.0.0.1:%1").arg(port);
        return run;
    }

    QEventLoop loop;
    QElapsedTimer clock;
    CountingView view(loop, clock);
    download.setView(&view);
    QObject::connect(&link.MySocket, &QAbstractSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(DownloadWaitMs, &loop, &QEventLoop::quit);
    // The clock starts before the request is sent, so the figure includes sending it.
    clock.start();
    // The request code goes in as both arguments of the frame, as the load benchmark builds its
    // download frame.
    const QString request = catalogue::DownloadOf(QStringLiteral("mm_items")).request;
    if (!link.SendFrame(request, request)) {
        run.error = QStringLiteral("cannot send the request");
        return run;
    }
    loop.exec();
    // The view is detached before it is destroyed; it is declared after `download`, so it goes out
    // of scope first.
    download.setView(nullptr);

    run.progressUpdates = view.progressUpdates;
    if (view.storedAfterNs < 0)
        run.error = QStringLiteral("the item master was not stored");
    else
        run.ms = double(view.storedAfterNs) / 1e6;
    return run;
}

} // namespace mvpda::bench
