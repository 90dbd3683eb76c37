#include "downloadrun.h"

#include "core/settings.h"
#include "link/base/codes.h"
#include "link/base/linkstate.h"
#include "link/net/download.h"
#include "link/net/pclink.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace mvpda::bench {

namespace {

constexpr int ConnectWaitMs = 5000;
constexpr int DownloadWaitMs = 600000;

const QString ItemMarker = QStringLiteral("o_mm_item");

// Counts the progress updates and notes when the item master is stored.
class CountingView : public DownloadView {
public:
    CountingView(QEventLoop& loop, const QElapsedTimer& clock) : loop_(loop), clock_(clock) {}

    void setRequestEnabled(bool enabled) override {
        // The end of a master, stored or not; its showDone follows within the same call.
        if (enabled)
            QTimer::singleShot(0, &loop_, &QEventLoop::quit);
    }
    void showStart(const QString&, int) override {}
    void showProgress(int) override { ++progressUpdates; }
    void showLine(const QString&) override {}
    void showDone(const QString& marker) override {
        if (marker == ItemMarker)
            storedAfterNs = clock_.nsecsElapsed();
    }

    int progressUpdates = 0;
    qint64 storedAfterNs = -1;

private:
    QEventLoop& loop_;
    const QElapsedTimer& clock_;
};

bool connectLink(PcLink& link, quint16 port) {
    Settings.srv_ip = QStringLiteral("127.0.0.1");
    Settings.srv_port = QString::number(port);
    QEventLoop loop;
    QObject::connect(&link, &PcLink::connectionChanged, &loop, &QEventLoop::quit);
    QObject::connect(&link.MySocket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(ConnectWaitMs, &loop, &QEventLoop::quit);
    link.Connect();
    loop.exec();
    return Connected;
}

} // namespace

DownloadRun RunItemDownload(Database& db, quint16 port) {
    DownloadRun run;
    PcLink link(db);
    MasterDownload download(db);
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
    DownloadScreenOpen = true;
    QObject::connect(&link.MySocket, &QAbstractSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(DownloadWaitMs, &loop, &QEventLoop::quit);
    clock.start();
    if (!link.SendFrame(QLatin1String(codes::to_pc::DownloadItems),
                        QLatin1String(codes::to_pc::DownloadItems))) {
        run.error = QStringLiteral("cannot send the request");
        return run;
    }
    loop.exec();
    DownloadScreenOpen = false;

    run.progressUpdates = view.progressUpdates;
    if (view.storedAfterNs < 0)
        run.error = QStringLiteral("the item master was not stored");
    else
        run.ms = double(view.storedAfterNs) / 1e6;
    return run;
}

} // namespace mvpda::bench
