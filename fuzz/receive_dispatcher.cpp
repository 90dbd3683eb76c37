// The terminal's receive dispatcher: a peer on loopback TCP sends arbitrary bytes to a PcLink,
// which works them off through ProcessReceiveQueue on a database with the terminal's schema; the
// master download takes its frames as on the terminal. One database, one connection and one link
// serve the whole run; the tables are emptied now and then, so that the database stays small.
//
// Input: the bytes the PC sends.

#include "core/database.h"
#include "link/base/catalogue.h"
#include "link/base/codes.h"
#include "link/base/frame.h"
#include "link/base/statements.h"
#include "link/net/download.h"
#include "link/net/pclink.h"
#include "terminal/schema.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace mvpda;

namespace {

constexpr int EmptyTablesEvery = 500;
constexpr int InputWaitMs = 10000;

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "receive dispatcher: %s\n", qPrintable(what));
    std::abort();
}

bool quiet(const QString&) {
    return true;
}

struct Harness {
    QTemporaryDir dir;
    Database db{QStringLiteral("fuzz"), &quiet};
    PcLink link{db, &quiet};
    MasterDownload download{db, &quiet};
    QTcpServer server;
    QTcpSocket* peer = nullptr;
    quint64 inputs = 0;

    Harness() {
        if (!dir.isValid())
            fail(QStringLiteral("no temporary folder"));
        db.setFile(dir.filePath(QStringLiteral("mvPda.db")));
        if (const QStringList missing = UpgradeDatabase(db); !missing.isEmpty())
            fail(QStringLiteral("schema incomplete: ") + missing.join(u", "));
        // A commit per stored answer would otherwise wait for the disk.
        db.OpenQuery(db.QySelect, QStringLiteral("pragma synchronous = off"));
        db.QySelect.finish();
        link.setDownloadHandler([this](const Frame& frame) { return download.HandleFrame(frame); });

        if (!server.listen(QHostAddress::LocalHost))
            fail(QStringLiteral("cannot listen"));
        link.Connect(QStringLiteral("127.0.0.1"), QString::number(server.serverPort()));
        const QDeadlineTimer deadline(InputWaitMs);
        while (!(link.Connected() && server.hasPendingConnections())) {
            if (deadline.hasExpired())
                fail(QStringLiteral("no connection"));
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        peer = server.nextPendingConnection();
    }

    void emptyTables() {
        for (const catalogue::Table& table : catalogue::Tables())
            db.ExecSql(db.QyInsert, sql::DeleteAll(table.name));
    }

    // Sends the input and after it an answer that no input can foresee; the input is worked off
    // once that answer has arrived.
    void run(const QByteArray& input) {
        if (++inputs % EmptyTablesEvery == 0)
            emptyTables();
        const QByteArray end = QStringLiteral("end of input %1").arg(inputs).toLatin1();
        peer->write(input);
        // The ETX closes a frame the input left open, so the answer is read on its own.
        peer->write(ETX + BuildFrame(QString(codes::from_pc::Reply).toLatin1(), end));
        peer->flush();
        const QDeadlineTimer deadline(InputWaitMs);
        for (;;) {
            QCoreApplication::processEvents();
            link.ProcessReceiveQueue();
            if (link.ReplyText() == QLatin1String(end))
                return;
            if (deadline.hasExpired())
                fail(QStringLiteral("the input was not worked off within %1 ms").arg(InputWaitMs));
            if (link.MySocket.state() != QAbstractSocket::ConnectedState)
                fail(QStringLiteral("the connection ended"));
            link.MySocket.waitForReadyRead(20);
        }
    }
};

Harness* harness = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    new QCoreApplication(*argc, *argv);
    harness = new Harness;
    // libFuzzer ends the run with exit(); the temporary folder goes with the harness.
    std::atexit([] {
        delete harness;
        delete QCoreApplication::instance();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    harness->run(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
