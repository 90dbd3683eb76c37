// Many terminals at once against a running PC server: each downloads the item and vendor masters
// and uploads purchases, one more floods the server without reading its answers, and another
// measures how long its probes and item look-ups wait meanwhile. bench/run.sh starts the server.
// Prints one figure a line as "name value".

#include "link/base/frame.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "bench_load: %s\n", message.toUtf8().constData());
    return 1;
}

void figure(const QByteArray& name, double value, int decimals = 0) {
    std::printf("%s %s\n", name.constData(), QByteArray::number(value, 'f', decimals).constData());
}

// Peak resident memory of a process in MiB, from /proc; -1 when it cannot be read.
double peakRssMib(qint64 pid) {
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// A terminal's day in one go: both masters, then an upload of purchases; done once the vendor
// master's end frame and the answer to a probe after the upload have arrived.
class BusyTerminal : public QObject {
public:
    BusyTerminal(quint16 port, int index, int purchases) {
        connect(&socket_, &QTcpSocket::connected, this, [this, index, purchases] {
            QByteArray frames = BuildFrame("x01", "x01") + BuildFrame("x09", "x09");
            frames += BuildFrame("x26", QByteArray::number(purchases));
            for (int row = 0; row < purchases; ++row)
                frames += BuildFrame("x28", "2026-12-15\x04"
                                            "000101\x04" +
                                                QByteArray::number(8800000000000 + row) +
                                                "\x04"
                                                "0\x04"
                                                "1000\x04" +
                                                QByteArray::number(index + 1) +
                                                "\x04"
                                                "1000\x04"
                                                "90.91\x04"
                                                "1000\x04"
                                                "1330\x04"
                                                "0\x04"
                                                "0\x04");
            frames += BuildFrame("x27", "x27") + BuildFrame("x56", "x56");
            socket_.write(frames);
        });
        connect(&socket_, &QTcpSocket::readyRead, this, [this] {
            cutter_.append(socket_.readAll());
            while (const auto piece = cutter_.CutFrame()) {
                if (piece->contains("\x02x11\x01"))
                    mastersDone_ = true;
                if (piece->contains("\x02x56\x01"))
                    probed_ = true;
            }
        });
        socket_.connectToHost(QHostAddress::LocalHost, port);
    }
    bool done() const { return mastersDone_ && probed_; }

private:
    QTcpSocket socket_;
    FrameCutter cutter_;
    bool mastersDone_ = false;
    bool probed_ = false;
};

// Sends a probe and an item look-up every 50 ms and notes how long each answer took. It lives on
// a thread of its own, so that the busy terminals' traffic in this process does not delay it.
class Watcher : public QObject {
public:
    enum Kind { Probe, Lookup };

    // Runs on the watching thread: the socket and the timer belong to it.
    void start(quint16 port) {
        socket_ = new QTcpSocket(this);
        timer_ = new QTimer(this);
        connect(socket_, &QTcpSocket::readyRead, this, [this] {
            cutter_.append(socket_->readAll());
            while (const auto piece = cutter_.CutFrame())
                if (!sent_.empty()) {
                    const auto [sentAt, kind] = sent_.front();
                    waits_[kind].push_back(double(clock_.nsecsElapsed() - sentAt) / 1e6);
                    sent_.erase(sent_.begin());
                }
        });
        connect(timer_, &QTimer::timeout, this, [this] {
            sent_.push_back({clock_.nsecsElapsed(), Probe});
            socket_->write(BuildFrame("x56", "x56"));
            sent_.push_back({clock_.nsecsElapsed(), Lookup});
            socket_->write(BuildFrame("x35", "8801043001014"));
        });
        socket_->connectToHost(QHostAddress::LocalHost, port);
        clock_.start();
        timer_->start(50);
    }
    void stop() { timer_->stop(); }
    // Runs on the watching thread, after the last answers.
    void finish() {
        delete timer_;
        delete socket_;
    }
    std::vector<double> waits(Kind kind) const { return waits_[kind]; }
    qsizetype unanswered() const { return qsizetype(sent_.size()); }

private:
    QTcpSocket* socket_ = nullptr;
    FrameCutter cutter_;
    QTimer* timer_ = nullptr;
    QElapsedTimer clock_;
    std::vector<std::pair<qint64, Kind>> sent_;
    std::vector<double> waits_[2];
};

double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

void waitFigures(const QByteArray& kind, const std::vector<double>& waits) {
    figure(kind + "s", double(waits.size()));
    figure(kind + "_p50_ms", percentile(waits, 0.5), 1);
    figure(kind + "_p95_ms", percentile(waits, 0.95), 1);
    figure(kind + "_max_ms", waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end()), 1);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions(
        {{u"port"_s, u"Port of the PC server."_s, u"N"_s},
         {u"server-pid"_s, u"Process id of the PC server."_s, u"PID"_s},
         {u"terminals"_s, u"Busy terminals (default 50)."_s, u"N"_s, u"50"_s},
         {u"purchases"_s, u"Purchases each uploads (default 2000)."_s, u"N"_s, u"2000"_s}});
    parser.process(app);
    const quint16 port = parser.value(u"port"_s).toUShort();
    const qint64 serverPid = parser.value(u"server-pid"_s).toLongLong();
    const int count = parser.value(u"terminals"_s).toInt();
    const int purchases = parser.value(u"purchases"_s).toInt();
    if (port == 0 || serverPid <= 0 || count <= 0 || purchases <= 0)
        return fail(u"--port N and --server-pid PID are required"_s);

    QThread watching;
    Watcher watcher;
    watcher.moveToThread(&watching);
    watching.start();
    QMetaObject::invokeMethod(
        &watcher, [&watcher, port] { watcher.start(port); }, Qt::BlockingQueuedConnection);
    // Real terminals bring their own processors; here the busy ones share the server's, so this
    // thread, which plays them, gives way to the server and to the watcher. Linux keeps a nice
    // value per thread; the watching thread, started above, keeps the usual one.
    setpriority(PRIO_PROCESS, pid_t(gettid()), 19);
    // A terminal that floods the server with probes and never reads the answers.
    QTcpSocket flood;
    flood.connectToHost(QHostAddress::LocalHost, port);
    QByteArray probes;
    for (int i = 0; i < 200000; ++i)
        probes += BuildFrame("x56", "x56");
    QObject::connect(&flood, &QTcpSocket::connected, &flood, [&] {
        for (int i = 0; i < 25; ++i)
            flood.write(probes);
    });

    std::vector<std::unique_ptr<BusyTerminal>> terminals;
    for (int i = 0; i < count; ++i)
        terminals.push_back(std::make_unique<BusyTerminal>(port, i, purchases));
    QElapsedTimer clock;
    clock.start();
    while (!std::all_of(terminals.begin(), terminals.end(),
                        [](const auto& terminal) { return terminal->done(); })) {
        if (clock.elapsed() > 600000)
            return fail(u"the terminals did not finish within 10 minutes"_s);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    const double busyMs = double(clock.elapsed());
    QMetaObject::invokeMethod(&watcher, &Watcher::stop, Qt::BlockingQueuedConnection);
    QThread::msleep(1000); // the last answers
    std::vector<double> probeWaits;
    std::vector<double> lookupWaits;
    qsizetype unanswered = 0;
    QMetaObject::invokeMethod(
        &watcher,
        [&] {
            probeWaits = watcher.waits(Watcher::Probe);
            lookupWaits = watcher.waits(Watcher::Lookup);
            unanswered = watcher.unanswered();
            watcher.finish();
        },
        Qt::BlockingQueuedConnection);
    watching.quit();
    watching.wait();
    figure("terminals", count);
    figure("all_done_ms", busyMs);
    waitFigures("probe", probeWaits);
    waitFigures("lookup", lookupWaits);
    figure("lookups_unanswered", double(unanswered));
    figure("server_peak_rss_mib", peakRssMib(serverPid), 1);
    return 0;
}
