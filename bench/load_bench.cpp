// Many terminals at once against a running PC server, or taking turns at several servers on one
// database: each downloads the item master and uploads purchases and shipments, another on each
// server measures how long its item look-ups wait meanwhile, and one more may flood the (first)
// server without reading its answers. Afterwards every row must be stored once, by the store of
// the server it was sent to. bench/run.sh starts the servers. Prints one figure a line as
// "name value", the worst server's where there are several.

#include "link/base/catalogue.h"
#include "link/base/codes.h"
#include "link/base/frame.h"

#include "core/databaselocation.h"
#include "serverrows.h"
#include "terminalframes.h"
#include "timings.h"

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
#include <map>
#include <memory>
#include <optional>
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

const QByteArray Probe = bench::Latin(codes::to_pc::Probe);

// A terminal's day in one go: the item master, then its purchases and its shipments, the first
// tenth of the purchases sent again as after a lost connection, and a probe. Done once the item
// master's end frame, the shipments' acknowledgement and the probe's answer have arrived.
class BusyTerminal : public QObject {
public:
    BusyTerminal(quint16 port, int index, int purchases, int shipments) {
        const catalogue::Upload& purchaseKind = bench::UploadOf(u"tt_buy"_s);
        const catalogue::Upload& shipmentKind = bench::UploadOf(u"co_sale"_s);
        itemsEnd_ = frameHead(catalogue::DownloadOf(u"mm_items"_s).end);
        for (const QString& ack : shipmentKind.acks())
            acks_ << frameHead(ack);
        connect(&socket_, &QTcpSocket::connected, this,
                [this, index, purchases, shipments, &purchaseKind, &shipmentKind] {
                    const QByteArray download = bench::Latin(codes::to_pc::DownloadItems);
                    const QList<QStringList> bought = bench::PurchaseRows(index, 0, purchases);
                    QByteArray frames = BuildFrame(download, download);
                    frames += bench::UploadFrames(purchaseKind, bought);
                    frames +=
                        bench::UploadFrames(shipmentKind, bench::ShipmentRows(index, 0, shipments));
                    frames += bench::UploadFrames(purchaseKind, bought.mid(0, purchases / 10));
                    frames += BuildFrame(Probe, Probe);
                    socket_.write(frames);
                });
        connect(&socket_, &QTcpSocket::readyRead, this, [this] {
            cutter_.append(socket_.readAll());
            while (const auto piece = cutter_.CutFrame()) {
                if (piece->startsWith(itemsEnd_))
                    itemsDone_ = true;
                else if (std::any_of(acks_.begin(), acks_.end(),
                                     [&](const QByteArray& ack) { return piece->startsWith(ack); }))
                    acked_ = true;
                else if (piece->startsWith(frameHead(Probe)))
                    probed_ = true;
            }
        });
        socket_.connectToHost(QHostAddress::LocalHost, port);
    }
    bool done() const { return itemsDone_ && acked_ && probed_; }

private:
    static QByteArray frameHead(const QString& code) { return frameHead(code.toLatin1()); }
    static QByteArray frameHead(const QByteArray& code) { return STX + code + SOH; }

    QTcpSocket socket_;
    FrameCutter cutter_;
    QByteArray itemsEnd_;
    QList<QByteArray> acks_;
    bool itemsDone_ = false;
    bool acked_ = false;
    bool probed_ = false;
};

// Sends an item look-up every 50 ms and notes how long each answer took. It lives on a thread of
// its own, so that the busy terminals' traffic in this process does not delay it.
class Watcher : public QObject {
public:
    // Runs on the watching thread: the socket and the timer belong to it.
    void start(quint16 port, const QByteArray& barcode) {
        socket_ = new QTcpSocket(this);
        timer_ = new QTimer(this);
        connect(socket_, &QTcpSocket::readyRead, this, [this] {
            cutter_.append(socket_->readAll());
            while (cutter_.CutFrame())
                if (!sent_.empty()) {
                    waits_.push_back(double(clock_.nsecsElapsed() - sent_.front()) / 1e6);
                    sent_.erase(sent_.begin());
                }
        });
        connect(timer_, &QTimer::timeout, this, [this, barcode] {
            sent_.push_back(clock_.nsecsElapsed());
            socket_->write(BuildFrame(bench::Latin(codes::to_pc::ItemRequest), barcode));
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
    std::vector<double> waits() const { return waits_; }
    qsizetype unanswered() const { return qsizetype(sent_.size()); }

private:
    QTcpSocket* socket_ = nullptr;
    FrameCutter cutter_;
    QTimer* timer_ = nullptr;
    QElapsedTimer clock_;
    std::vector<qint64> sent_;
    std::vector<double> waits_;
};

double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

// Why the stored rows are not every busy terminal's rows each stored once, the purchases sent
// again replacing their first sending; empty when they are. `stores` gives the numbers of each
// store's terminals: its server holds the purchases of all of them under one terminal key, since
// they all come from the same address, and each terminal's shipments under its number.
QString storedOnceProblem(const bench::ServerRows& db, const std::map<QString, QStringList>& stores,
                          bool byStore, int purchases, int shipments) {
    const auto bought = db.rowsPerTerminal(u"tt_buy"_s, byStore);
    const auto shipped = db.rowsPerTerminal(u"co_sale"_s, byStore);
    if (!bought || !shipped)
        return u"the stored rows cannot be read"_s;
    const auto text = [](const std::map<QString, qint64>& keys) {
        QStringList texts;
        for (const auto& [terminal, rows] : keys)
            texts << u"%1: %2"_s.arg(terminal).arg(rows);
        return texts.join(u", "_s);
    };
    QStringList problems;
    for (const auto& [store, terminals] : stores) {
        const QString name = byStore ? u"store "_s + store : u"the server"_s;
        const std::map<QString, qint64> purchaseKeys =
            bought->contains(store) ? bought->at(store) : std::map<QString, qint64>{};
        const qint64 allPurchases = qint64(terminals.size()) * purchases;
        if (purchaseKeys.size() != 1 || purchaseKeys.begin()->second != allPurchases)
            problems << u"%1 holds purchases under %2 terminal key(s) (%3), not %4 under one"_s
                            .arg(name)
                            .arg(purchaseKeys.size())
                            .arg(text(purchaseKeys))
                            .arg(allPurchases);
        std::map<QString, qint64> sent;
        for (const QString& terminal : terminals)
            sent[terminal] = shipments;
        const std::map<QString, qint64> shipmentKeys =
            shipped->contains(store) ? shipped->at(store) : std::map<QString, qint64>{};
        if (shipmentKeys != sent) {
            const auto asSent =
                std::count_if(shipmentKeys.begin(), shipmentKeys.end(), [&](const auto& terminal) {
                    return sent.contains(terminal.first) && terminal.second == shipments;
                });
            problems << u"%1 holds shipments of %2 terminal(s), %3 of them as sent, not of %4"_s
                            .arg(name)
                            .arg(shipmentKeys.size())
                            .arg(asSent)
                            .arg(terminals.size());
        }
    }
    for (const auto* rows : {&*bought, &*shipped})
        for (const auto& [store, keys] : *rows)
            if (!stores.contains(store))
                problems << u"rows of store \"%1\", which no server here has"_s.arg(store);
    return problems.join(u"; "_s);
}

// The numbers of a comma-separated list; no value when one is not a positive number.
std::optional<std::vector<qint64>> numbers(const QString& list) {
    std::vector<qint64> values;
    for (const QString& text : list.split(u',')) {
        bool ok = false;
        values.push_back(text.toLongLong(&ok));
        if (!ok || values.back() <= 0)
            return std::nullopt;
    }
    return values;
}

// The look-up waits a watcher measured on one server.
struct Waits {
    std::vector<double> waits;
    qsizetype unanswered = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions(
        {{u"port"_s,
          u"Port of the PC server; several, comma-separated, for servers on one database, which "
          "the terminals then take turns at."_s,
          u"N[,N…]"_s},
         {u"server-pid"_s, u"Process id of the PC server; one for each port, comma-separated."_s,
          u"PID[,PID…]"_s},
         {u"server-db"_s,
          u"The PC servers' database: an SQLite file, or postgresql://USER@HOST:PORT/DATABASE."_s,
          u"FILE|URL"_s},
         {u"stores"_s,
          u"The store code of each port's server, comma-separated; every stored row must carry "
          "the store of the server its terminal sent it to."_s,
          u"CODE[,CODE…]"_s},
         {u"terminals"_s, u"Busy terminals (default 50)."_s, u"N"_s, u"50"_s},
         {u"purchases"_s, u"Purchases each uploads (default 500)."_s, u"N"_s, u"500"_s},
         {u"shipments"_s, u"Shipments each uploads (default 500)."_s, u"N"_s, u"500"_s},
         {u"flood"_s, u"Probes one more terminal sends without reading the answers (default 0)."_s,
          u"N"_s, u"0"_s}});
    parser.process(app);
    const std::optional<std::vector<qint64>> portNumbers = numbers(parser.value(u"port"_s));
    const std::optional<std::vector<qint64>> serverPids = numbers(parser.value(u"server-pid"_s));
    const QStringList stores =
        parser.isSet(u"stores"_s) ? parser.value(u"stores"_s).split(u',') : QStringList();
    const int count = parser.value(u"terminals"_s).toInt();
    const int purchases = parser.value(u"purchases"_s).toInt();
    const int shipments = parser.value(u"shipments"_s).toInt();
    const int floodProbes = parser.value(u"flood"_s).toInt();
    QString error;
    const std::optional<DatabaseLocation> serverDb =
        DatabaseLocation::Parse(parser.value(u"server-db"_s), error);
    if (!portNumbers || !serverPids || serverPids->size() != portNumbers->size() || !serverDb ||
        count <= 0 || purchases <= 0 || shipments <= 0 || floodProbes < 0)
        return fail(u"--port N[,N…], --server-pid PID[,PID…] (one for each port) and --server-db "
                    "FILE|URL are required"_s +
                    (error.isEmpty() ? QString() : u": "_s + error));
    if (!stores.isEmpty() && stores.size() != qsizetype(portNumbers->size()))
        return fail(u"--stores wants a store code for each port"_s);
    std::vector<quint16> ports;
    for (qint64 port : *portNumbers)
        ports.push_back(quint16(port));
    const size_t servers = ports.size();

    QByteArray barcode;
    {
        const bench::ServerRows db(*serverDb);
        if (!db.openError().isEmpty())
            return fail(u"cannot open the server's database: "_s + db.openError());
        barcode = db.value(u"select item_cd from mm_items limit 1"_s).toLatin1();
    }
    if (barcode.isEmpty())
        return fail(u"the server's database holds no item"_s);

    // A watcher on each server, each on a thread of its own.
    std::vector<std::unique_ptr<QThread>> watching;
    std::vector<std::unique_ptr<Watcher>> watchers;
    for (quint16 port : ports) {
        watching.push_back(std::make_unique<QThread>());
        watchers.push_back(std::make_unique<Watcher>());
        Watcher* watcher = watchers.back().get();
        watcher->moveToThread(watching.back().get());
        watching.back()->start();
        QMetaObject::invokeMethod(
            watcher, [watcher, port, barcode] { watcher->start(port, barcode); },
            Qt::BlockingQueuedConnection);
    }
    // Real terminals bring their own processors; here the busy ones share the server's, so this
    // thread, which plays them, gives way to the server and to the watcher. Linux keeps a nice
    // value per thread; the watching threads, started above, keep the usual one.
    setpriority(PRIO_PROCESS, pid_t(gettid()), 19);
    QTcpSocket flood;
    if (floodProbes > 0) {
        flood.connectToHost(QHostAddress::LocalHost, ports.front());
        QObject::connect(&flood, &QTcpSocket::connected, &flood, [&] {
            const QByteArray probe = BuildFrame(Probe, Probe);
            for (int i = 0; i < floodProbes; ++i)
                flood.write(probe);
        });
    }

    // The terminals take turns at the servers: terminal i at server i modulo their number.
    std::vector<std::unique_ptr<BusyTerminal>> terminals;
    for (int i = 0; i < count; ++i)
        terminals.push_back(
            std::make_unique<BusyTerminal>(ports[size_t(i) % servers], i, purchases, shipments));
    QElapsedTimer clock;
    clock.start();
    // Sleeps until something arrives: the overload with a time limit returns as soon as nothing is
    // pending, which made this loop spin and take a processor from the servers. The timer wakes it
    // for the time limit.
    QTimer wake;
    wake.start(100);
    while (!std::all_of(terminals.begin(), terminals.end(),
                        [](const auto& terminal) { return terminal->done(); })) {
        if (clock.elapsed() > 600000)
            return fail(u"the terminals did not finish within 10 minutes"_s);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const double busyMs = double(clock.elapsed());
    for (const auto& watcher : watchers)
        QMetaObject::invokeMethod(watcher.get(), &Watcher::stop, Qt::BlockingQueuedConnection);
    QThread::msleep(1000); // the last answers
    std::vector<Waits> measured(servers);
    for (size_t server = 0; server < servers; ++server) {
        Watcher* watcher = watchers[server].get();
        Waits& waits = measured[server];
        QMetaObject::invokeMethod(
            watcher,
            [&waits, watcher] {
                waits.waits = watcher->waits();
                waits.unanswered = watcher->unanswered();
                watcher->finish();
            },
            Qt::BlockingQueuedConnection);
        watching[server]->quit();
        watching[server]->wait();
    }

    // Every busy terminal's rows, each stored once, by the server it was sent to.
    std::map<QString, QStringList> terminalsOf;
    for (int i = 0; i < count; ++i)
        terminalsOf[stores.isEmpty() ? QString() : stores[qsizetype(size_t(i) % servers)]]
            << QString::number(i + 1);
    const QString problem = storedOnceProblem(bench::ServerRows(*serverDb), terminalsOf,
                                              !stores.isEmpty(), purchases, shipments);
    if (!problem.isEmpty())
        return fail(u"rows lost or stored twice: "_s + problem);

    // The worst server's figures.
    double lookups = 0, median = 0, p95 = 0, max = 0, unanswered = 0, peakRss = -1;
    for (size_t server = 0; server < servers; ++server) {
        const Waits& waits = measured[server];
        if (servers > 1)
            std::fprintf(stderr,
                         "bench_load: server on port %d: %zu look-ups, median %.1f ms, p95 %.1f "
                         "ms, max %.1f ms, %zu over 100 ms\n",
                         int(ports[server]), waits.waits.size(), percentile(waits.waits, 0.5),
                         percentile(waits.waits, 0.95),
                         waits.waits.empty()
                             ? 0.0
                             : *std::max_element(waits.waits.begin(), waits.waits.end()),
                         size_t(std::count_if(waits.waits.begin(), waits.waits.end(),
                                              [](double wait) { return wait > 100; })));
        lookups += double(waits.waits.size());
        median = std::max(median, percentile(waits.waits, 0.5));
        p95 = std::max(p95, percentile(waits.waits, 0.95));
        if (!waits.waits.empty())
            max = std::max(max, *std::max_element(waits.waits.begin(), waits.waits.end()));
        unanswered += double(waits.unanswered);
    }
    for (qint64 pid : *serverPids)
        peakRss = std::max(peakRss, bench::PeakRssMib(pid));

    figure("load_terminals", count);
    figure("load_total_ms", busyMs);
    figure("server_lookups", lookups);
    figure("server_lookup_median_ms", median, 1);
    figure("server_lookup_p95_ms", p95, 1);
    figure("server_lookup_max_ms", max, 1);
    figure("server_lookups_unanswered", unanswered);
    figure("server_peak_rss_mib", peakRss, 1);
    return 0;
}
