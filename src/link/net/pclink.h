#pragma once

#include "core/database.h"
#include "link/base/frame.h"

#include <QByteArray>
#include <QObject>
#include <QQueue>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

namespace mvpda {

namespace catalogue {
struct Reply;
struct Upload;
} // namespace catalogue

// The one TCP connection to the PC server: connecting, probing, sending frames, waiting for
// answers and acknowledgements, and working off what the PC sends. Everything runs on the GUI
// thread; every wait keeps handling events so that received frames are dispatched meanwhile.
class PcLink : public QObject {
    Q_OBJECT

public:
    static constexpr int ProbeWaitMs = 1000;
    static constexpr int ItemWaitMs = 1000;
    static constexpr int SlipWaitMs = 2000;
    static constexpr int WebWaitMs = 3000;
    static constexpr int AckWaitMs = 15000;
    // Rows of one web-price answer kept until its end frame; more are dropped.
    static constexpr int WebRowLimit = 10000;

    PcLink(Database& db, Database::Logger log, QObject* parent = nullptr);
    ~PcLink() override;

    QTcpSocket MySocket;
    QTimer TimerQue;       // while it runs, received data is worked off; its tick every 100 ms
                           // is the fallback
    QTimer TimerArcToPc;   // bounds the probe and request waits
    QTimer TimerEndFromPc; // bounds the upload acknowledgement wait

    bool Connected() const { return connected_; }
    // The data of the last answer that ends a request wait ("xx36", "xxx36", the end mark of the
    // web prices); empty when the last request's time ran out.
    QString ReplyText() const { return replyText_; }

    // Starts a connection to the server, dropping any old connection or attempt. A port that
    // is not a whole number makes the attempt fail quietly.
    void Connect(const QString& host, const QString& port);
    // What a lost connection does: the link is down and every title bar turns red.
    void MySocketDisconnect();

    bool SendToPc(const QByteArray& frame);
    bool SendFrame(const QString& code, const QString& data);
    // Probes the server; the answer becomes the connection state.
    bool CheckServer();
    // Probe, send the request and wait for its answer or its time. False only when the probe
    // failed; callers look at the database or ReplyText to see whether the answer came.
    bool Request(const QString& code, const QString& data, int waitMs);
    bool RequestItemFromPc(const QString& barcode);
    bool RequestPromotionFromPc(const QString& barcode);
    bool RequestWebPrices(const QString& queryData);
    // Asks whether the PC knows the production slip; its answer is left in ReplyText.
    bool RequestSlipCheck(const QString& prodNo);

    // The upload's rows went out: the rows recorded on this terminal are no longer kept from
    // the PC's answers (the table's unsent marker is cleared). False when that failed.
    bool MarkSent(const catalogue::Upload& kind);

    // Starts the acknowledgement wait of an upload that expects one of `codes`; only those codes
    // end it. A wait whose time runs out ends the connection and starts a new one: the PC may
    // still acknowledge that upload, and its late acknowledgement must not pass for the next
    // upload's.
    void StartAckTimer(const QStringList& codes);
    // Handles events until the acknowledgement arrived or its time ran out; true when it arrived.
    bool WaitForAck();
    void setAckWaitMs(int ms) { ackWaitMs_ = ms; }

    // Master downloads are handled elsewhere; the handler returns true for the codes it takes.
    using FrameHandler = std::function<bool(const Frame&)>;
    void setDownloadHandler(FrameHandler handler) { downloadHandler_ = std::move(handler); }
    // Runs when the frames of a connection that ended have been worked off.
    void setStreamEndHandler(std::function<void()> handler) {
        streamEndHandler_ = std::move(handler);
    }

    void ProcessReceiveQueue();
    void HandleFrame(const Frame& frame);

Q_SIGNALS:
    void connectionChanged(bool connected);

private:
    void MySocketConnect();
    void MySocketReceive();
    void TimerArcToPcTimer();
    void TimerEndFromPcTimer();
    void setConnected(bool connected);
    void markStreamEnd();
    void scheduleWorkOff();
    void workOffQueue();
    void dropPartialFrame();
    void endRequestWait();
    void reconnect();
    bool storeReply(const catalogue::Reply& reply, const QString& data);
    // What the terminal holds of the answer's key: its own row not sent yet (kept), the answer
    // itself, or something the answer replaces.
    enum class Held { Kept, Same, Replace };
    Held heldRow(const catalogue::Reply& reply, const QStringList& fields);
    void handleWebResults(const Frame& frame);

    Database& db_;
    Database::Logger log_;
    QQueue<QByteArray> ReceiveQueue;
    FrameCutter ReceiveBuffer;
    bool QueueBusy = false;
    bool workOffScheduled_ = false;

    QString host_;
    quint16 port_ = 0;
    bool connected_ = false;
    bool ProbeAnswered = false;
    bool ProbeDone = false;
    bool ReplyDone = false;
    QString replyText_;
    bool AckReceived = false;
    QStringList expectedAcks_;
    int ackWaitMs_ = AckWaitMs;

    QList<QStringList> webRows_; // of the answer that is arriving
    bool webAnswerOpen_ = false;

    FrameHandler downloadHandler_;
    std::function<void()> streamEndHandler_;
};

} // namespace mvpda
