// Many terminals at once against a running PC server: each downloads the item master and uploads
// purchases and shipments, another measures how long its item look-ups wait meanwhile, and one
// more may flood the server without reading its answers. Afterwards every row must be stored
// once. bench/run.sh starts the server. Prints one figure a line as "name value".

#include "link/base/catalogue.h"
#include "link/base/codes.h"
#include "link/base/frame.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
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

QByteArray latin(QLatin1StringView text) {
    return QByteArray(text.data(), text.size());
}

const QByteArray Probe = latin(codes::to_pc::Probe);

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

// The frames of one upload as the terminal sends them: the count, the rows, the end.
QByteArray uploadFrames(const catalogue::Upload& kind, const QList<QStringList>& rows) {
    QByteArray frames = BuildFrame(kind.start.toLatin1(), QByteArray::number(rows.size()));
    for (const QStringList& row : rows)
        frames += BuildFrame(kind.row.toLatin1(), RowData(row).toUtf8());
    const QString endData = kind.echoedEndData.isEmpty() ? kind.end : kind.echoedEndData;
    return frames + BuildFrame(kind.end.toLatin1(), endData.toLatin1());
}

// Purchases of terminal `index`: item codes of its own, since every terminal here comes from the
// same address, which keys purchases.
QList<QStringList> purchaseRows(int index, int count) {
    QList<QStringList> rows;
    for (int row = 0; row < count; ++row)
        rows << QStringList{u"2026-12-15"_s,
                            u"000101"_s,
                            QString::number(8800000000000 + qint64(index) * 100000 + row),
                            u"0"_s,
                            u"1000"_s,
                            u"1"_s,
                            u"1000"_s,
                            u"90.91"_s,
                            u"1000"_s,
                            u"1330"_s,
                            u"0"_s,
                            u"0"_s};
    return rows;
}

// Slip shipments of terminal `index`; they carry its number, which keys them.
QList<QStringList> shipmentRows(int index, int count) {
    QList<QStringList> rows;
    for (int row = 0; row < count; ++row)
        rows << QStringList{QString::number(index + 1),
                            u"2026-12-15"_s,
                            u"C001"_s,
                            u"AB261215%1"_s.arg(row, 16, 10, QChar(u'0')),
                            u"10:00:00"_s,
                            u"12.5"_s,
                            u"002112345678"_s,
                            u"410"_s,
                            {},
                            {},
                            u"1"_s,
                            u"2"_s,
                            u"1"_s,
                            u"1"_s};
    return rows;
}

const catalogue::Upload& uploadOf(const QString& table) {
    const QList<catalogue::Upload>& uploads = catalogue::Uploads();
    return *std::find_if(uploads.begin(), uploads.end(),
                         [&](const catalogue::Upload& kind) { return kind.table == table; });
}

// A terminal's day in one go: the item master, then its purchases and its shipments, the first
// tenth of the purchases sent again as after a lost connection, and a probe. Done once the item
// master's end frame, the shipments' acknowledgement and the probe's answer have arrived.
class BusyTerminal : public QObject {
public:
    BusyTerminal(quint16 port, int index, int purchases, int shipments) {
        const catalogue::Upload& purchaseKind = uploadOf(u"tt_buy"_s);
        const catalogue::Upload& shipmentKind = uploadOf(u"co_sale"_s);
        itemsEnd_ = frameHead(catalogue::DownloadOf(u"mm_items"_s).end);
        for (const QString& ack : shipmentKind.acks())
            acks_ << frameHead(ack);
        connect(&socket_, &QTcpSocket::connected, this,
                [this, index, purchases, shipments, &purchaseKind, &shipmentKind] {
                    const QByteArray download = latin(codes::to_pc::DownloadItems);
                    const QList<QStringList> bought = purchaseRows(index, purchases);
                    QByteArray frames = BuildFrame(download, download);
                    frames += uploadFrames(purchaseKind, bought);
                    frames += uploadFrames(shipmentKind, shipmentRows(index, shipments));
                    frames += uploadFrames(purchaseKind, bought.mid(0, purchases / 10));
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
            socket_->write(BuildFrame(latin(codes::to_pc::ItemRequest), barcode));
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

// Reads the server's database after the load: an item to look up, and the stored rows.
class ServerDatabase {
public:
    explicit ServerDatabase(const QString& file) {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, Name);
        db.setDatabaseName(file);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        db.open();
    }
    ~ServerDatabase() { QSqlDatabase::removeDatabase(Name); }

    // A value of the first column of the first row; empty when the query fails.
    QString value(const QString& select) const {
        QSqlQuery query(QSqlDatabase::database(Name));
        return query.exec(select) && query.next() ? query.value(0).toString() : QString();
    }
    // The stored rows of an upload kind per terminal key: how many terminals stored exactly
    // `expected` rows.
    int terminalsWith(const QString& table, int expected) const {
        return value(u"select count(*) from (select terminal from up_%1 group by terminal "
                     "having count(*) = %2)"_s.arg(table)
                         .arg(expected))
            .toInt();
    }

private:
    static inline const QString Name = u"bench-load-server"_s;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions(
        {{u"port"_s, u"Port of the PC server."_s, u"N"_s},
         {u"server-pid"_s, u"Process id of the PC server."_s, u"PID"_s},
         {u"server-db"_s, u"The PC server's database file."_s, u"FILE"_s},
         {u"terminals"_s, u"Busy terminals (default 50)."_s, u"N"_s, u"50"_s},
         {u"purchases"_s, u"Purchases each uploads (default 500)."_s, u"N"_s, u"500"_s},
         {u"shipments"_s, u"Shipments each uploads (default 500)."_s, u"N"_s, u"500"_s},
         {u"flood"_s, u"Probes one more terminal sends without reading the answers (default 0)."_s,
          u"N"_s, u"0"_s}});
    parser.process(app);
    const quint16 port = parser.value(u"port"_s).toUShort();
    const qint64 serverPid = parser.value(u"server-pid"_s).toLongLong();
    const QString serverDb = parser.value(u"server-db"_s);
    const int count = parser.value(u"terminals"_s).toInt();
    const int purchases = parser.value(u"purchases"_s).toInt();
    const int shipments = parser.value(u"shipments"_s).toInt();
    const int floodProbes = parser.value(u"flood"_s).toInt();
    if (port == 0 || serverPid <= 0 || serverDb.isEmpty() || count <= 0 || purchases <= 0 ||
        shipments <= 0 || floodProbes < 0)
        return fail(u"--port N, --server-pid PID and --server-db FILE are required"_s);
    const QByteArray barcode =
        ServerDatabase(serverDb).value(u"select item_cd from mm_items limit 1"_s).toLatin1();
    if (barcode.isEmpty())
        return fail(u"the server's database holds no item"_s);

    QThread watching;
    Watcher watcher;
    watcher.moveToThread(&watching);
    watching.start();
    QMetaObject::invokeMethod(
        &watcher, [&watcher, port, barcode] { watcher.start(port, barcode); },
        Qt::BlockingQueuedConnection);
    // Real terminals bring their own processors; here the busy ones share the server's, so this
    // thread, which plays them, gives way to the server and to the watcher. Linux keeps a nice
    // value per thread; the watching thread, started above, keeps the usual one.
    setpriority(PRIO_PROCESS, pid_t(gettid()), 19);
    QTcpSocket flood;
    if (floodProbes > 0) {
        flood.connectToHost(QHostAddress::LocalHost, port);
        QObject::connect(&flood, &QTcpSocket::connected, &flood, [&] {
            const QByteArray probe = BuildFrame(Probe, Probe);
            for (int i = 0; i < floodProbes; ++i)
                flood.write(probe);
        });
    }

    std::vector<std::unique_ptr<BusyTerminal>> terminals;
    for (int i = 0; i < count; ++i)
        terminals.push_back(std::make_unique<BusyTerminal>(port, i, purchases, shipments));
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
    std::vector<double> waits;
    qsizetype unanswered = 0;
    QMetaObject::invokeMethod(
        &watcher,
        [&] {
            waits = watcher.waits();
            unanswered = watcher.unanswered();
            watcher.finish();
        },
        Qt::BlockingQueuedConnection);
    watching.quit();
    watching.wait();

    // Every busy terminal's rows, each stored once: the purchases sent again replaced their
    // first sending.
    const ServerDatabase stored(serverDb);
    const int purchasesOnce = stored.terminalsWith(u"tt_buy"_s, count * purchases);
    const int shipmentsOnce = stored.terminalsWith(u"co_sale"_s, shipments);
    if (purchasesOnce != 1 || shipmentsOnce != count)
        return fail(u"rows lost or stored twice: purchases of %1 terminal keys, shipments of %2 "
                    "terminals as sent"_s.arg(purchasesOnce)
                        .arg(shipmentsOnce));

    figure("load_terminals", count);
    figure("load_total_ms", busyMs);
    figure("server_lookups", double(waits.size()));
    figure("server_lookup_median_ms", percentile(waits, 0.5), 1);
    figure("server_lookup_p95_ms", percentile(waits, 0.95), 1);
    figure("server_lookup_max_ms",
           waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end()), 1);
    figure("server_lookups_unanswered", double(unanswered));
    figure("server_peak_rss_mib", peakRssMib(serverPid), 1);
    return 0;
}
