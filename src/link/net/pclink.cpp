#include "pclink.h"

#include "core/applog.h"
#include "core/database.h"
#include "core/settings.h"
#include "core/wait.h"
#include "link/base/codes.h"
#include "link/base/cp949.h"
#include "link/base/linkstate.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace mvpda {

namespace {

PcLink* current = nullptr;

// Events other than the operator's input are handled this often while frames are worked off, so
// the screen keeps painting; input waits for the end of a slice.
constexpr int PaintEveryMs = 15;
constexpr int SliceMs = 100;

QString placeholders(int count) {
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QVariantList fields(const QString& data, int count) {
    QVariantList values;
    for (int n = 1; n <= count; ++n)
        values << FrameField(data, n);
    return values;
}

} // namespace

PcLink& Link() {
    Q_ASSERT(current);
    return *current;
}

void SetLink(PcLink* link) {
    current = link;
}

PcLink::PcLink(Database& db, QObject* parent) : QObject(parent), db_(db) {
    connect(&MySocket, &QTcpSocket::connected, this, &PcLink::MySocketConnect);
    connect(&MySocket, &QTcpSocket::disconnected, this, &PcLink::MySocketDisconnect);
    connect(&MySocket, &QTcpSocket::readyRead, this, &PcLink::MySocketReceive);
    TimerQue.setInterval(100);
    connect(&TimerQue, &QTimer::timeout, this, [this] {
        if (!QueueBusy)
            ProcessReceiveQueue();
    });
    TimerArcToPc.setSingleShot(true);
    connect(&TimerArcToPc, &QTimer::timeout, this, &PcLink::TimerArcToPcTimer);
    TimerEndFromPc.setSingleShot(true);
    connect(&TimerEndFromPc, &QTimer::timeout, this, &PcLink::TimerEndFromPcTimer);
}

PcLink::~PcLink() {
    MySocket.disconnect(this);
    MySocket.abort();
}

void PcLink::setConnected(bool connected) {
    const bool changed = Connected != connected;
    Connected = connected;
    if (changed)
        Q_EMIT connectionChanged(connected);
}

void PcLink::Connect() {
    MySocket.abort();
    bool ok = false;
    const quint16 port = Settings.srv_port.trimmed().toUShort(&ok);
    if (!ok || port == 0)
        return;
    MySocket.connectToHost(Settings.srv_ip, port);
}

void PcLink::MySocketConnect() {
    Connected = true;
    Q_EMIT connectionChanged(true);
}

void PcLink::MySocketDisconnect() {
    Connected = false;
    Q_EMIT connectionChanged(false);
}

void PcLink::MySocketReceive() {
    const QByteArray chunk = MySocket.readAll();
    if (!chunk.isEmpty())
        ReceiveQueue.enqueue(chunk);
}

bool PcLink::SendToPc(const QByteArray& frame) {
    if (!Connected)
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
    if (MySocket.state() == QAbstractSocket::ConnectedState)
        MySocket.write(BuildFrame(codes::to_pc::Probe, codes::to_pc::Probe));
    TimerArcToPc.start(ProbeWaitMs);
    WaitUntil([] { return ProbeDone; });
    setConnected(ProbeAnswered);
    return Connected;
}

bool PcLink::Request(const QString& code, const QString& data, int waitMs) {
    if (!CheckServer())
        return false;
    // A late answer to an earlier request must not pass for this one's.
    ReplyText.clear();
    ReplyDone = false;
    SendFrame(code, data);
    TimerArcToPc.start(waitMs);
    WaitUntil([] { return ReplyDone; });
    return true;
}

bool PcLink::RequestItemFromPc(const QString& barcode) {
    return Request(QLatin1String(codes::to_pc::ItemRequest), barcode, ItemWaitMs);
}

bool PcLink::RequestPromotionFromPc(const QString& barcode) {
    return Request(QLatin1String(codes::to_pc::PromotionRequest), barcode, ItemWaitMs);
}

bool PcLink::RequestSlipCheck(const QString& prodNo) {
    return Request(QLatin1String(codes::to_pc::SlipCheck), prodNo, SlipWaitMs);
}

bool PcLink::RequestWebPrices(const QString& queryData) {
    return Request(QLatin1String(codes::to_pc::WebPriceRequest), queryData, WebWaitMs);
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
}

void PcLink::ProcessReceiveQueue() {
    QElapsedTimer slice;
    slice.start();
    qint64 painted = 0;
    while (!ReceiveQueue.isEmpty()) {
        if (QueueBusy)
            return;
        QueueBusy = true;
        if (!ReceiveBuffer.append(ReceiveQueue.dequeue()))
            WriteLog(QStringLiteral(
                "수신 오류: 프레임 끝(ETX) 없이 1MiB를 넘은 수신 데이타를 버렸습니다."));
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
            QTimer::singleShot(0, this, [this] {
                if (!QueueBusy)
                    ProcessReceiveQueue();
            });
            return;
        }
    }
}

void PcLink::replaceRow(const char* table, const char* key, const char* columns, int fieldCount,
                        const QString& data) {
    const QString deleteSql =
        QStringLiteral("delete from %1 where %2 = ?").arg(QLatin1String(table), QLatin1String(key));
    const QString insertSql =
        QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(QLatin1String(table), QLatin1String(columns), placeholders(fieldCount));
    if (db_.ExecSql(db_.QyInsert, deleteSql, {FrameField(data, 1)}) &&
        db_.ExecSql(db_.QyInsert, insertSql, fields(data, fieldCount))) {
        TimerArcToPc.stop();
        ReplyDone = true;
    }
}

void PcLink::handleWebResults(const Frame& frame) {
    using namespace codes::from_pc;
    if (frame.code == QLatin1String(WebPricesStart)) {
        db_.StartTransaction();
        WebRowKey = 0;
    } else if (frame.code == QLatin1String(WebPriceRow)) {
        ++WebRowKey;
        QVariantList values{QString::number(WebRowKey)};
        values += fields(frame.data, 12);
        db_.ExecSqlNoCommit(db_.QyInsert,
                            QStringLiteral("insert into tt_web (key_, shop_cd, shop_nm, item_cd, "
                                           "item_nm, buy_dt, buy_pp, buy_cnt, sale_pp, tax_fg, "
                                           "event_fg, ad_si_do, shop_size) values (%1)")
                                .arg(placeholders(13)),
                            values);
    } else {
        if (frame.data == QLatin1String(WebPricesNone))
            db_.RollbackTransaction();
        else
            db_.CommitTransaction();
        TimerArcToPc.stop();
        ReplyDone = true;
    }
}

void PcLink::HandleFrame(const Frame& frame) {
    using namespace codes::from_pc;
    const QString& code = frame.code;
    const auto is = [&](const char* c) { return code == QLatin1String(c); };

    if (is(ProbeAnswer)) {
        TimerArcToPc.stop();
        ProbeDone = true;
        ProbeAnswered = true;
    } else if (is(Item)) {
        replaceRow("mm_items", "item_cd",
                   "item_cd, item_nm, unit_cd, volume, cost_pp, sale_pp, stock_cc, stock_wt, "
                   "tax_fg, jung_wt, per_g_fg, big_cd, yuk_cd, part_cd, sex_cd, grd_cd, ident_fg, "
                   "ident_no, profit_rto",
                   19, frame.data);
    } else if (is(Promotion)) {
        replaceRow("mm_bar", "item_cd",
                   "item_cd, ev_f_date, ev_f_time, ev_t_date, ev_t_time, ev_sale_pp, ev_cost_pp", 7,
                   frame.data);
    } else if (is(Reply) || is(SlipAnswer)) {
        ReplyText = frame.data;
        TimerArcToPc.stop();
        ReplyDone = true;
    } else if (is(ProductionData)) {
        if (db_.ExecSql(db_.QyInsert, QStringLiteral("delete from ds_prod_tmp")))
            db_.ExecSql(db_.QyInsert,
                        QStringLiteral("insert into ds_prod_tmp (id_no, dochuk_nm, dochuk_dt, "
                                       "ice_nm, cust_cd, sex_cd, grd_cd) values (%1)")
                            .arg(placeholders(7)),
                        fields(frame.data, 7));
    } else if (expectedAcks_.contains(code)) {
        TimerEndFromPc.stop();
        expectedAcks_.clear();
        AckReceived = true;
    } else if (is(NewItemsStored)) {
        db_.ExecSql(db_.QyInsert, QStringLiteral("delete from mm_new_items"));
    } else if (is(WebPricesStart) || is(WebPriceRow) || is(WebPricesEnd)) {
        handleWebResults(frame);
    } else if (downloadHandler_) {
        downloadHandler_(frame);
    }
}

} // namespace mvpda
