// Terminals working a simulated day against one running PC server: each scans an item every two
// seconds (an item look-up, then a purchase or a shipment recorded), uploads what it recorded
// every three minutes, downloads the item master every ten, and every third upload loses its
// connection after sending, connects again and sends the upload again. At the mark (five
// minutes, or half of a shorter run) and at the end, with every terminal connected and idle, the
// server's resident memory, open files and threads are read from /proc. Afterwards every row
// of an acknowledged upload must be stored once. bench/run.sh starts the server. Prints one
// figure a line as "name value".

#include "link/base/codes.h"
#include "link/base/frame.h"

#include "core/databaselocation.h"
#include "processstatus.h"
#include "serverrows.h"
#include "terminalframes.h"
#include "timings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 ScanMs = 2000;
constexpr qint64 UploadEveryMs = 3 * 60 * 1000;
constexpr qint64 DownloadEveryMs = 10 * 60 * 1000;
constexpr int CutEveryUploads = 3;

int fail(const QString& message) {
    return bench::Fail("bench_soak", message);
}

// Prints "soak_<name> <value>" with `decimals` places, so figure("uploads", 12) prints
// "soak_uploads 12".
void figure(const QByteArray& name, double value, int decimals = 0) {
    std::printf("soak_%s %s\n", name.constData(),
                QByteArray::number(value, 'f', decimals).constData());
}

// Sent after every upload's frames. An answer starting with its head ends the upload in read().
const QByteArray Probe = bench::Latin(codes::to_pc::Probe);

// One terminal's day. Between its actions it is idle; held, it stays idle (and connected).
class SoakTerminal : public QObject {
public:
    // Caches the frame heads that read() matches: the end of the item download, the probe's answer
    // and each ack of the shipment upload. Seeding with index + 1 gives every terminal its own
    // repeatable barcode sequence. `barcodes` is kept by reference, so it must outlive the
    // terminal.
    SoakTerminal(quint16 port, int index, int terminals, const QList<QByteArray>& barcodes)
        : port_(port), index_(index), barcodes_(barcodes),
          itemsEnd_(bench::FrameHead(catalogue::DownloadOf(u"mm_items"_s).end)),
          probeHead_(bench::FrameHead(QString::fromLatin1(Probe))),
          purchaseKind_(bench::UploadOf(u"tt_buy"_s)), shipmentKind_(bench::UploadOf(u"co_sale"_s)),
          random_(quint32(index) + 1) {
        for (const QString& ack : shipmentKind_.acks())
            acks_ << bench::FrameHead(ack);
        // Spread over the terminals, so that they do not all upload or download at once.
        clock_.start();
        // With 20 terminals, terminal 0 first uploads at 9 s (180000 * 1 / 20) and downloads at
        // once, while terminal 19 first uploads at 180 s and downloads at 570 s.
        nextUploadMs_ = UploadEveryMs * (index + 1) / terminals;
        nextDownloadMs_ = DownloadEveryMs * index / terminals;
        tick_.setInterval(int(ScanMs));
        connect(&tick_, &QTimer::timeout, this, &SoakTerminal::act);
        // The socket connects before the tick starts, and act() skips every tick until the
        // connection is made.
        connectToServer();
        // The terminals' scans are spread over the two seconds, too.
        QTimer::singleShot(int(random_.bounded(ScanMs)), this, [this] { tick_.start(); });
    }

    // True only when no request awaits its answer and the link is up. While a cut upload
    // reconnects, state_ stays Upload, so this is false.
    bool idle() const {
        return state_ == State::Idle && socket_->state() == QTcpSocket::ConnectedState;
    }
    // When held, act() starts nothing new, but a request already sent still runs to its answer.
    void hold(bool on) { held_ = on; }
    // The last upload of the day; done() once it is stored.
    void finish() { finishing_ = true; }
    // A lookup answered after finish() records one more row, which makes this false until act()
    // uploads that row.
    bool done() const {
        return finishing_ && idle() && sentPurchases_ == nextPurchase_ &&
               sentShipments_ == nextShipment_;
    }

    qint64 sentPurchases() const { return sentPurchases_; }
    qint64 sentShipments() const { return sentShipments_; }
    const std::vector<double>& lookups() const { return lookups_; }
    int uploads() const { return uploads_; }
    int downloads() const { return downloads_; }
    int reconnects() const { return reconnects_; }
    QString problem() const { return problem_; }

private:
    enum class State { Idle, Lookup, Upload, Download };

    // A new socket and a fresh cutter, so no half frame of the old link is carried over. Replacing
    // socket_ destroys the old socket.
    void connectToServer() {
        socket_ = std::make_unique<QTcpSocket>();
        cutter_ = FrameCutter();
        connect(socket_.get(), &QTcpSocket::readyRead, this, &SoakTerminal::read);
        // After a reconnect in the middle of an upload, the same rows are sent again. The sent
        // counts do not change until the probe's answer arrives.
        connect(socket_.get(), &QTcpSocket::connected, this, [this] {
            if (state_ == State::Upload)
                sendUpload(false); // the upload whose link was cut, again
        });
        connect(socket_.get(), &QTcpSocket::errorOccurred, this, [this] {
            // Only the first problem is kept, and the server closing a link does not count as one.
            if (problem_.isEmpty() && socket_->error() != QAbstractSocket::RemoteHostClosedError)
                problem_ = u"terminal %1: %2"_s.arg(index_ + 1).arg(socket_->errorString());
        });
        socket_->connectToHost(QHostAddress::LocalHost, port_);
    }

    // Runs on every tick and does at most one thing. It does nothing while a request is open, the
    // link is down or the terminal is held. Priority: the last upload when finishing, then a
    // download that is due, then an upload that is due, otherwise a lookup.
    void act() {
        if (state_ != State::Idle || socket_->state() != QTcpSocket::ConnectedState || held_)
            return;
        const qint64 now = clock_.elapsed();
        if (finishing_) {
            if (sentPurchases_ != nextPurchase_ || sentShipments_ != nextShipment_)
                upload(false);
        } else if (now >= nextDownloadMs_) {
            // Due times move by a fixed step from the last due time, not from now, so a late tick
            // does not shift the schedule.
            nextDownloadMs_ += DownloadEveryMs;
            state_ = State::Download;
            const QByteArray request = bench::Latin(codes::to_pc::DownloadItems);
            socket_->write(BuildFrame(request, request));
        } else if (now >= nextUploadMs_) {
            // The cut rule (uploads_ + index) % 3 == 0 cuts terminal 2's first upload (1 + 2),
            // terminal 1's second and terminal 0's third, and every third upload after each.
            nextUploadMs_ += UploadEveryMs;
            // A third of the terminals cut their first upload already, so that a short day
            // has reconnects too.
            upload((++uploads_ + index_) % CutEveryUploads == 0);
        } else {
            state_ = State::Lookup;
            // Kept in nanoseconds; read() turns the wait into milliseconds.
            sentAt_ = clock_.nsecsElapsed();
            // bounded(n) gives 0 to n - 1. main stops before making terminals if no barcode was
            // read, so the list is never empty here.
            const QByteArray& barcode = barcodes_[qsizetype(random_.bounded(barcodes_.size()))];
            socket_->write(BuildFrame(bench::Latin(codes::to_pc::ItemRequest), barcode));
        }
    }

    // Sends the rows recorded since the last stored upload; `cut` loses the connection right
    // after sending them, connects again and sends them again.
    void upload(bool cut) {
        // Snapshots the recorded counts. Scans answered during the upload raise nextPurchase_ and
        // nextShipment_, but those rows go in the next upload.
        state_ = State::Upload;
        uploadingPurchases_ = nextPurchase_;
        uploadingShipments_ = nextShipment_;
        sendUpload(cut);
    }
    // Sends the rows from the last stored count up to the snapshot. For example, sentShipments_ 4
    // and uploadingShipments_ 7 ask ShipmentRows for start 4 and count 3.
    void sendUpload(bool cut) {
        QByteArray frames;
        if (uploadingPurchases_ > sentPurchases_)
            frames += bench::UploadFrames(
                purchaseKind_, bench::PurchaseRows(index_, int(sentPurchases_),
                                                   int(uploadingPurchases_ - sentPurchases_)));
        // When there are no shipments to send, no ack is awaited, so acked_ starts true.
        acked_ = uploadingShipments_ == sentShipments_;
        if (!acked_)
            frames += bench::UploadFrames(
                shipmentKind_, bench::ShipmentRows(index_, int(sentShipments_),
                                                   int(uploadingShipments_ - sentShipments_)));
        // Reset on every send, including a resend after a reconnect, so only that send's probe
        // answer ends the upload.
        probed_ = false;
        // The probe follows even when there are no rows to send, so every upload ends on its
        // answer.
        socket_->write(frames + BuildFrame(Probe, Probe));
        if (!cut)
            return;
        // flush() hands the frames on as far as it can without blocking, so the server may still
        // get them. disconnect(this) drops this terminal's handlers, so the aborted socket reports
        // no error and delivers no late frame.
        ++reconnects_;
        socket_->flush();
        socket_->disconnect(this);
        socket_->abort();
        connectToServer();
    }

    // Handles each whole frame in the buffer. What a frame means depends on state_, which is the
    // request it answers.
    void read() {
        cutter_.append(socket_->readAll());
        while (const auto piece = cutter_.CutFrame()) {
            switch (state_) {
            case State::Idle:
                problem_ = u"terminal %1: a frame nothing asked for"_s.arg(index_ + 1);
                break;
            case State::Lookup:
                // The wait in milliseconds: 1,500,000 ns gives 1.5.
                lookups_.push_back(double(clock_.nsecsElapsed() - sentAt_) / 1e6);
                state_ = State::Idle;
                // A row is recorded only once its lookup is answered.
                recordScan();
                break;
            case State::Download:
                // A download is answered with many frames, and only the frame with the item
                // master's end head ends it.
                if (piece->startsWith(itemsEnd_)) {
                    ++downloads_;
                    state_ = State::Idle;
                }
                break;
            case State::Upload:
                // A shipment ack must come before the probe's answer. Otherwise the shipments are
                // reported as not acknowledged.
                if (std::any_of(acks_.begin(), acks_.end(),
                                [&](const QByteArray& ack) { return piece->startsWith(ack); }))
                    acked_ = true;
                else if (piece->startsWith(probeHead_))
                    probed_ = true;
                if (probed_) {
                    if (!acked_)
                        problem_ = u"terminal %1: shipments not acknowledged"_s.arg(index_ + 1);
                    // Only the probe's answer moves the sent counts up. Purchases count as stored
                    // without an ack of their own.
                    sentPurchases_ = uploadingPurchases_;
                    sentShipments_ = uploadingShipments_;
                    state_ = State::Idle;
                }
                break;
            }
        }
    }

    // What was scanned is recorded: every other scan a purchase, else a shipment.
    void recordScan() {
        // Odd scans are shipments and even ones purchases, so scans 1, 2, 3 give a shipment, a
        // purchase, a shipment.
        if (++scans_ % 2 == 0)
            ++nextPurchase_;
        else
            ++nextShipment_;
    }

    quint16 port_;
    int index_;
    // Bound to main's list, which lives until main returns.
    const QList<QByteArray>& barcodes_;
    QByteArray itemsEnd_;
    QByteArray probeHead_;
    QList<QByteArray> acks_;
    const catalogue::Upload& purchaseKind_;
    const catalogue::Upload& shipmentKind_;
    QRandomGenerator random_;
    std::unique_ptr<QTcpSocket> socket_;
    FrameCutter cutter_;
    QTimer tick_;
    QElapsedTimer clock_;
    State state_ = State::Idle;
    bool held_ = false;
    bool finishing_ = false;
    qint64 nextUploadMs_ = 0;
    qint64 nextDownloadMs_ = 0;
    qint64 sentAt_ = 0;
    qint64 scans_ = 0;
    qint64 nextPurchase_ = 0, nextShipment_ = 0;             // recorded
    qint64 uploadingPurchases_ = 0, uploadingShipments_ = 0; // up to these in the running upload
    qint64 sentPurchases_ = 0, sentShipments_ = 0;           // up to these stored
    bool acked_ = false;
    bool probed_ = false;
    std::vector<double> lookups_;
    int uploads_ = 0;
    int downloads_ = 0;
    int reconnects_ = 0;
    QString problem_;
};

using Terminals = std::vector<std::unique_ptr<SoakTerminal>>;

// Runs the event loop until `ready` or `limitMs` has passed; false then.
template <typename Ready> bool waitFor(Ready ready, qint64 limitMs) {
    // processEvents waits at most 100 ms for an event, so the limit is checked at least that
    // often. `ready` is checked before any wait, so a condition already met returns true at once.
    QElapsedTimer clock;
    clock.start();
    while (!ready()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    return true;
}

// The server's status with every terminal connected and idle, held so for the reading. The
// server's ends of connections just closed are given a moment to go.
std::optional<bench::ProcessStatus> quietStatus(const Terminals& terminals, qint64 serverPid) {
    // Holding first lets the requests already open finish while no new ones start.
    for (const auto& terminal : terminals)
        terminal->hold(true);
    const bool quiet = waitFor(
        [&] {
            return std::all_of(terminals.begin(), terminals.end(),
                               [](const auto& terminal) { return terminal->idle(); });
        },
        120000);
    // A wait that is never ready: two seconds of event handling before the reading.
    waitFor([] { return false; }, 2000);
    const std::optional<bench::ProcessStatus> status =
        quiet ? bench::ReadProcessStatus(serverPid) : std::nullopt;
    // Released in every case, so the day goes on after the reading.
    for (const auto& terminal : terminals)
        terminal->hold(false);
    return status;
}

// Compares the stored rows with each terminal's sent counts. It returns the mismatches joined by
// "; ", or an empty string when all match, and puts the number of rows counted into `stored`.
QString storedProblem(const bench::ServerRows& db, const Terminals& terminals, qint64& stored) {
    const auto bought = db.rowsPerTerminal(u"tt_buy"_s, false);
    const auto shipped = db.rowsPerTerminal(u"co_sale"_s, false);
    if (!bought || !shipped)
        return u"the stored rows cannot be read"_s;
    stored = 0;
    QStringList problems;
    // Purchases are keyed by the address, which every terminal here shares.
    qint64 purchases = 0;
    for (const auto& terminal : terminals)
        purchases += terminal->sentPurchases();
    qint64 storedPurchases = 0;
    // Rows are not grouped by store, so all of them sit under the "" key. Their counts are summed
    // over every key.
    if (const auto all = bought->find(QString()); all != bought->end())
        for (const auto& [terminal, rows] : all->second)
            storedPurchases += rows;
    if (storedPurchases != purchases)
        problems << u"%1 purchases stored, %2 sent"_s.arg(storedPurchases).arg(purchases);
    stored += storedPurchases;
    std::map<QString, qint64> shipments;
    if (const auto all = shipped->find(QString()); all != shipped->end())
        shipments = all->second;
    // Shipments are keyed by terminal number as text (index + 1), so terminal index 0 is "1". Each
    // matched key is erased, so what remains belongs to no terminal.
    for (size_t i = 0; i < terminals.size(); ++i) {
        const QString number = QString::number(i + 1);
        const qint64 rows = shipments.contains(number) ? shipments.at(number) : 0;
        if (rows != terminals[i]->sentShipments())
            problems << u"terminal %1: %2 shipments stored, %3 sent"_s.arg(number).arg(rows).arg(
                terminals[i]->sentShipments());
        stored += rows;
        shipments.erase(number);
    }
    if (!shipments.empty())
        problems << u"shipments of %1 terminal(s) that did not send any"_s.arg(shipments.size());
    return problems.join(u"; "_s);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions(
        {{u"port"_s, u"Port of the PC server."_s, u"N"_s},
         {u"server-pid"_s, u"Process id of the PC server."_s, u"PID"_s},
         {u"server-db"_s,
          u"The PC server's database: an SQLite file, or postgresql://USER@HOST:PORT/DATABASE."_s,
          u"FILE|URL"_s},
         {u"terminals"_s, u"Terminals (default 20)."_s, u"N"_s, u"20"_s},
         {u"minutes"_s, u"How long the day lasts (default 60)."_s, u"N"_s, u"60"_s}});
    parser.process(app);
    const quint16 port = quint16(parser.value(u"port"_s).toUInt());
    const qint64 serverPid = parser.value(u"server-pid"_s).toLongLong();
    const int count = parser.value(u"terminals"_s).toInt();
    const double minutes = parser.value(u"minutes"_s).toDouble();
    QString error;
    const std::optional<DatabaseLocation> serverDb =
        DatabaseLocation::Parse(parser.value(u"server-db"_s), error);
    // toUInt and toLongLong give 0 on bad text, so a missing or malformed value fails here.
    if (port == 0 || serverPid <= 0 || !serverDb || count <= 0 || minutes <= 0)
        return fail(u"--port N, --server-pid PID and --server-db FILE|URL are required, "
                    "--terminals and --minutes positive"_s +
                    (error.isEmpty() ? QString() : u": "_s + error));
    // A run of 0.5 minutes gives dayMs 30000 and a mark at 15000. A run of 60 gives 3,600,000 and
    // a mark at 300,000.
    const qint64 dayMs = qint64(minutes * 60000);
    const qint64 markMs = std::min<qint64>(5 * 60000, dayMs / 2);

    QList<QByteArray> barcodes;
    {
        // Opened only for the barcodes and closed at the end of this block, before any terminal
        // starts.
        const bench::ServerRows db(*serverDb);
        if (!db.openError().isEmpty())
            return fail(u"cannot open the server's database: "_s + db.openError());
        // Up to 500 codes, sorted, taken as Latin-1 barcodes.
        for (const QString& code :
             db.column(u"select item_cd from mm_items order by item_cd limit 500"_s))
            barcodes << code.toLatin1();
    }
    if (barcodes.isEmpty())
        return fail(u"the server's database holds no item"_s);

    Terminals terminals;
    for (int i = 0; i < count; ++i)
        terminals.push_back(std::make_unique<SoakTerminal>(port, i, count, barcodes));
    // The first problem of any terminal, in terminal order, or an empty string.
    const auto problem = [&] {
        for (const auto& terminal : terminals)
            if (!terminal->problem().isEmpty())
                return terminal->problem();
        return QString();
    };
    QElapsedTimer clock;
    clock.start();
    // The server's memory each minute, on standard error: a leak grows, a warming cache levels.
    QTimer trace;
    QObject::connect(&trace, &QTimer::timeout, [&] {
        if (const auto status = bench::ReadProcessStatus(serverPid))
            std::fprintf(
                stderr,
                "bench_soak: minute %lld: server %.1f MiB (own %.1f), %lld files, %lld threads\n",
                (clock.elapsed() + 30000) / 60000, status->rssMib, status->anonMib,
                status->openFiles, status->threads);
    });
    trace.start(60000);
    // Returns early when a terminal has a problem. The run still takes the mark reading and
    // finishes, and the problem ends it below.
    if (!waitFor([&] { return clock.elapsed() >= markMs || !problem().isEmpty(); }, dayMs))
        return fail(u"the day did not reach its mark"_s);
    const std::optional<bench::ProcessStatus> atMark = quietStatus(terminals, serverPid);
    if (!atMark)
        return fail(u"the terminals did not all become idle at the mark, or the server is gone"_s);
    // The result is ignored, because both a problem and the time limit lead on to finishing.
    waitFor([&] { return clock.elapsed() >= dayMs || !problem().isEmpty(); }, dayMs);
    for (const auto& terminal : terminals)
        terminal->finish();
    if (!waitFor(
            [&] {
                return std::all_of(terminals.begin(), terminals.end(),
                                   [](const auto& terminal) { return terminal->done(); }) ||
                       !problem().isEmpty();
            },
            600000))
        return fail(u"the terminals' last uploads did not end within 10 minutes"_s);
    // A problem seen at any earlier step ends the run here, before the end reading.
    if (!problem().isEmpty())
        return fail(problem());
    const std::optional<bench::ProcessStatus> atEnd = quietStatus(terminals, serverPid);
    if (!atEnd)
        return fail(u"the terminals did not all become idle at the end, or the server is gone"_s);

    qint64 sent = 0, stored = 0;
    for (const auto& terminal : terminals)
        sent += terminal->sentPurchases() + terminal->sentShipments();
    // A second connection to the database, opened only after every terminal has stored its last
    // upload.
    const QString storedWrong = storedProblem(bench::ServerRows(*serverDb), terminals, stored);
    if (!storedWrong.isEmpty())
        return fail(u"rows lost or stored twice: "_s + storedWrong);

    QList<double> lookups;
    int uploads = 0, downloads = 0, reconnects = 0;
    for (const auto& terminal : terminals) {
        for (double wait : terminal->lookups())
            lookups << wait;
        uploads += terminal->uploads();
        downloads += terminal->downloads();
        reconnects += terminal->reconnects();
    }
    // Names that differ are counted as multisets: removeOne drops one occurrence for each one seen
    // on the other side.
    if (atEnd->files != atMark->files) {
        QStringList mark = atMark->files, end = atEnd->files;
        for (const QString& file : atMark->files)
            end.removeOne(file);
        for (const QString& file : atEnd->files)
            mark.removeOne(file);
        std::fprintf(
            stderr,
            "bench_soak: the server's open files at the mark only: %s; at the end only: %s\n",
            qPrintable(mark.join(u", "_s)), qPrintable(end.join(u", "_s)));
    }
    figure("minutes", minutes, 1);
    figure("terminals", count);
    figure("rows_sent", double(sent));
    figure("rows_stored", double(stored));
    figure("uploads", uploads);
    figure("downloads", downloads);
    figure("reconnects", reconnects);
    figure("lookups", double(lookups.size()));
    figure("lookup_p99_ms", bench::Percentile(lookups, 99), 1);
    figure("lookup_max_ms",
           lookups.isEmpty() ? 0 : *std::max_element(lookups.begin(), lookups.end()), 1);
    figure("rss_mark_mib", atMark->rssMib, 1);
    figure("rss_end_mib", atEnd->rssMib, 1);
    figure("rss_growth_mib", atEnd->rssMib - atMark->rssMib, 1);
    figure("rss_own_growth_mib", atEnd->anonMib - atMark->anonMib, 1);
    figure("open_files_mark", double(atMark->openFiles));
    figure("open_files_end", double(atEnd->openFiles));
    figure("threads_mark", double(atMark->threads));
    figure("threads_end", double(atEnd->threads));
    return 0;
}
