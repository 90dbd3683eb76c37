#include "pclink.h"

#include "core/wait.h"
#include "link/base/catalogue.h"
#include "link/base/codes.h"
#include "link/base/cp949.h"
#include "link/base/statements.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlRecord>

namespace mvpda {

namespace {

using namespace Qt::StringLiterals;

// Events other than the operator's input are handled this often while frames are worked off, so
// the screen keeps painting; input waits for the end of a slice.
constexpr int PaintEveryMs = 15;
constexpr int SliceMs = 100;

QVariantList valuesOf(const QStringList& fields) {
    return QVariantList(fields.cbegin(), fields.cend());
}

} // namespace

PcLink::PcLink(Database& db, Database::Logger log, QObject* parent)
    : QObject(parent), db_(db), log_(std::move(log)) {
    connect(&MySocket, &QTcpSocket::connected, this, &PcLink::MySocketConnect);
    connect(&MySocket, &QTcpSocket::disconnected, this, &PcLink::MySocketDisconnect);
    connect(&MySocket, &QTcpSocket::readyRead, this, &PcLink::MySocketReceive);
    TimerQue.setInterval(100);
    connect(&TimerQue, &QTimer::timeout, this, &PcLink::workOffQueue);
    // The waits are bounds the operator and the PC rely on: a coarse timer may end them up to
    // 5% early, cutting off an answer that keeps within its bound.
    TimerArcToPc.setSingleShot(true);
    TimerArcToPc.setTimerType(Qt::PreciseTimer);
    connect(&TimerArcToPc, &QTimer::timeout, this, &PcLink::TimerArcToPcTimer);
    TimerEndFromPc.setSingleShot(true);
    TimerEndFromPc.setTimerType(Qt::PreciseTimer);
    connect(&TimerEndFromPc, &QTimer::timeout, this, &PcLink::TimerEndFromPcTimer);
}

PcLink::~PcLink() {
    MySocket.disconnect(this);
    MySocket.abort();
}

void PcLink::setConnected(bool connected) {
    const bool changed = connected_ != connected;
    connected_ = connected;
    if (changed)
        Q_EMIT connectionChanged(connected);
}

void PcLink::Connect(const QString& host, const QString& port) {
    MySocket.abort();
    bool ok = false;
    const quint16 number = port.trimmed().toUShort(&ok);
    if (!ok || number == 0)
        return;
    host_ = host;
    port_ = number;
    MySocket.connectToHost(host, number);
}

void PcLink::reconnect() {
    if (MySocket.state() == QAbstractSocket::UnconnectedState || port_ == 0)
        return;
    MySocket.abort();
    if (connected_)
        MySocketDisconnect();
    MySocket.connectToHost(host_, port_);
}

void PcLink::MySocketConnect() {
    markStreamEnd();
    connected_ = true;
    Q_EMIT connectionChanged(true);
}

void PcLink::MySocketDisconnect() {
    markStreamEnd();
    connected_ = false;
    Q_EMIT connectionChanged(false);
}

void PcLink::MySocketReceive() {
    const QByteArray chunk = MySocket.readAll();
    if (chunk.isEmpty())
        return;
    ReceiveQueue.enqueue(chunk);
    scheduleWorkOff();
}

// Received data is worked off right after the handler that brought it has returned, not from
// inside it: the socket's signal and a running work-off must not be re-entered. A work-off that
// is running takes up what arrives meanwhile itself. TimerQue not running means the owner does
// not want frames handled yet; its tick remains the fallback.
void PcLink::scheduleWorkOff() {
    if (workOffScheduled_ || QueueBusy || !TimerQue.isActive())
        return;
    workOffScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            workOffScheduled_ = false;
            if (TimerQue.isActive())
                workOffQueue();
        },
        Qt::QueuedConnection);
}

void PcLink::workOffQueue() {
    if (!QueueBusy)
        ProcessReceiveQueue();
}

// What a connection left half-received must not run into the next connection's first frame.
// The frames it completed before its end are still worked off, in order, so the mark goes into
// the queue as an empty chunk (a received chunk is never empty).
void PcLink::markStreamEnd() {
    if (MySocket.bytesAvailable() > 0)
        MySocketReceive();
    if (ReceiveQueue.isEmpty() || !ReceiveQueue.last().isEmpty())
        ReceiveQueue.enqueue(QByteArray());
    scheduleWorkOff();
}

bool PcLink::SendToPc(const QByteArray& frame) {
    if (!connected_)
        return false;
    MySocket.write(frame);
    return true;
}

bool PcLink::SendFrame(const QString& code, const QString& data) {
    return SendToPc(BuildFrame(code.toUtf8(), data.toUtf8()));
}

bool PcLink::CheckServer() {
    ProbeAnswered = false;
    ProbeDone = false;
    TimerArcToPc.start(ProbeWaitMs);
    // A connection being made again (after an upload's unanswered wait) is waited for within
    // the probe's time.
    const auto state = MySocket.state();
    if (state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState)
        WaitUntil([this] {
            return ProbeDone || MySocket.state() == QAbstractSocket::ConnectedState;
        });
    if (!ProbeDone && MySocket.state() == QAbstractSocket::ConnectedState) {
        const QByteArray probe = QString(codes::to_pc::Probe).toLatin1();
        MySocket.write(BuildFrame(probe, probe));
    }
    WaitUntil([this] { return ProbeDone; });
    setConnected(ProbeAnswered);
    return connected_;
}

bool PcLink::Request(const QString& code, const QString& data, int waitMs) {
    if (!CheckServer())
        return false;
    // A late answer to an earlier request must not pass for this one's.
    replyText_.clear();
    ReplyDone = false;
    SendFrame(code, data);
    TimerArcToPc.start(waitMs);
    WaitUntil([this] { return ReplyDone; });
    return true;
}

bool PcLink::RequestItemFromPc(const QString& barcode) {
    return Request(codes::to_pc::ItemRequest, barcode, ItemWaitMs);
}

bool PcLink::RequestPromotionFromPc(const QString& barcode) {
    return Request(codes::to_pc::PromotionRequest, barcode, ItemWaitMs);
}

bool PcLink::RequestSlipCheck(const QString& prodNo) {
    return Request(codes::to_pc::SlipCheck, prodNo, SlipWaitMs);
}

bool PcLink::RequestWebPrices(const QString& queryData) {
    return Request(codes::to_pc::WebPriceRequest, queryData, WebWaitMs);
}

void PcLink::StartAckTimer(const QStringList& codes) {
    AckReceived = false;
    expectedAcks_ = codes;
    TimerEndFromPc.start(ackWaitMs_);
}

bool PcLink::WaitForAck() {
    WaitUntil([this] { return !TimerEndFromPc.isActive(); });
    return AckReceived;
}

void PcLink::TimerArcToPcTimer() {
    ProbeDone = true;
    ReplyDone = true;
}

void PcLink::TimerEndFromPcTimer() {
    AckReceived = false;
    expectedAcks_.clear();
    reconnect();
}

void PcLink::endRequestWait() {
    TimerArcToPc.stop();
    ReplyDone = true;
}

void PcLink::ProcessReceiveQueue() {
    QElapsedTimer slice;
    slice.start();
    qint64 painted = 0;
    while (!ReceiveQueue.isEmpty()) {
        if (QueueBusy)
            return;
        QueueBusy = true;
        const QByteArray chunk = ReceiveQueue.dequeue();
        if (chunk.isEmpty()) {
            dropPartialFrame();
            QueueBusy = false;
            continue;
        }
        if (!ReceiveBuffer.append(chunk) && log_)
            log_(u"수신 오류: 프레임 끝(ETX) 없이 1MiB를 넘은 수신 데이타를 버렸습니다."_s);
        while (const auto piece = ReceiveBuffer.CutFrame()) {
            if (const auto frame = ParseFrame(*piece, &FromCp949))
                HandleFrame(*frame);
            if (slice.elapsed() - painted >= PaintEveryMs) {
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                painted = slice.elapsed();
            }
        }
        QueueBusy = false;
        if (slice.elapsed() >= SliceMs && !ReceiveQueue.isEmpty()) {
            // Let the operator's input in; the rest follows right after.
            QTimer::singleShot(0, this, &PcLink::workOffQueue);
            return;
        }
    }
}

void PcLink::dropPartialFrame() {
    ReceiveBuffer.clear();
    if (streamEndHandler_)
        streamEndHandler_();
}

// The answer replaces the row of its key (or the table's only row) in one transaction, so a
// refused insert keeps what was there. A row recorded on this terminal and not sent yet is the
// operator's: the answer leaves it alone and still counts as arrived. An answer the terminal
// already holds as it is (the common case after a master download) is not written again.
bool PcLink::storeReply(const catalogue::Reply& reply, const QString& data) {
    const QStringList fields = FrameFields(data, int(reply.fields.size()));
    if (!reply.replacesTable && heldRow(reply, fields) != Held::Replace)
        return true;
    Transaction transaction(db_);
    const bool removed =
        reply.replacesTable
            ? transaction.exec(sql::DeleteAll(reply.table))
            : transaction.exec(sql::DeleteWhere(reply.table, reply.key), {fields.value(0)});
    return removed && transaction.exec(sql::Insert(reply.table, reply.fields), valuesOf(fields)) &&
           transaction.commit();
}

bool PcLink::MarkSent(const catalogue::Upload& kind) {
    const QString& marker = catalogue::TableNamed(kind.table).unsentMarker;
    return marker.isEmpty() ||
           db_.ExecSql(db_.QyInsert,
                       u"update %1 set %2 = null where %2 is not null"_s.arg(kind.table, marker));
}

PcLink::Held PcLink::heldRow(const catalogue::Reply& reply, const QStringList& fields) {
    const QString& marker = catalogue::TableNamed(reply.table).unsentMarker;
    QStringList columns = reply.fields;
    if (!marker.isEmpty())
        columns << marker;
    const auto rows =
        db_.SelectRecords(sql::SelectWhere(columns, reply.table, reply.key), {fields.value(0)});
    // A failed read keeps the row when it may be the operator's: it cannot tell that it may go.
    if (!rows)
        return marker.isEmpty() ? Held::Replace : Held::Kept;
    if (!marker.isEmpty())
        for (const QSqlRecord& row : *rows)
            if (row.value(marker).toString() == u"1"_s)
                return Held::Kept;
    if (rows->size() != 1)
        return Held::Replace;
    // Stored as the text the answer carries (a NULL is not the empty text an answer stores).
    const QSqlRecord& row = rows->first();
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (row.isNull(int(i)) || row.value(int(i)).toString() != fields.at(i))
            return Held::Replace;
    return Held::Same;
}

// The rows of one answer wait until its end frame and are then stored together; with the end
// data "xx" nothing was found and they are discarded.
void PcLink::handleWebResults(const Frame& frame) {
    const catalogue::PriceLookup& prices = catalogue::WebPrices();
    if (frame.code == prices.start) {
        webRows_.clear();
        webAnswerOpen_ = true;
    } else if (frame.code == prices.row) {
        if (!webAnswerOpen_)
            return;
        if (webRows_.size() < WebRowLimit)
            webRows_ << FrameFields(frame.data, int(prices.fields.size()));
        else if (webRows_.size() == WebRowLimit && log_)
            log_(u"수신 오류: 매입가(웹) 응답이 %1건을 넘어 나머지를 버렸습니다."_s.arg(
                WebRowLimit));
    } else {
        if (webAnswerOpen_ && frame.data != prices.none) {
            const QString insert =
                sql::Insert(prices.table, QStringList{prices.rowNumber} + prices.fields);
            Transaction transaction(db_);
            for (qsizetype i = 0; i < webRows_.size(); ++i)
                transaction.exec(insert,
                                 QVariantList{QString::number(i + 1)} + valuesOf(webRows_.at(i)));
            transaction.commit();
        }
        webRows_.clear();
        webAnswerOpen_ = false;
        replyText_ = frame.data;
        endRequestWait();
    }
}

void PcLink::HandleFrame(const Frame& frame) {
    using namespace codes::from_pc;
    const QString& code = frame.code;
    const catalogue::PriceLookup& prices = catalogue::WebPrices();

    if (code == ProbeAnswer) {
        TimerArcToPc.stop();
        ProbeDone = true;
        ProbeAnswered = true;
    } else if (code == Reply) {
        replyText_ = frame.data;
        endRequestWait();
    } else if (const catalogue::Reply* reply = catalogue::ReplyAnswering(code)) {
        if (reply->table.isEmpty()) {
            replyText_ = frame.data;
            endRequestWait();
        } else if (storeReply(*reply, frame.data) && !reply->request.isEmpty()) {
            endRequestWait();
        }
    } else if (expectedAcks_.contains(code)) {
        TimerEndFromPc.stop();
        expectedAcks_.clear();
        AckReceived = true;
    } else if (code == NewItemsStored) {
        db_.ExecSql(db_.QyInsert, sql::DeleteAll(u"mm_new_items"_s));
    } else if (code == prices.start || code == prices.row || code == prices.end) {
        handleWebResults(frame);
    } else if (downloadHandler_) {
        downloadHandler_(frame);
    }
}

} // namespace mvpda
