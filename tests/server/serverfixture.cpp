/*
 * Test fixtures for the server link. ServerFixture builds a schema on a shared test database,
 * starts a server on a free loopback port and keeps its own connection so tests can count, read
 * and insert rows. It collects the server's log lines under a mutex. TerminalClient plays a
 * terminal over TCP: it cuts incoming bytes into frames, queues them, and lets tests wait for them
 * or take them in arrival order, often using a probe frame to mark where the answers end. Fields
 * splits a frame's data into its fields.
 */
#include "serverfixture.h"

#include "link/base/cp949.h"
#include "server/data/schema.h"
#include "server/data/statements.h"

#include <QTest>

using namespace mvpda;

namespace {

// Gives each fixture's connection a distinct name: server-test-1, server-test-2 and so on.
QString nextConnectionName() {
    static int serial = 0;
    return QStringLiteral("server-test-%1").arg(++serial);
}

} // namespace

ServerFixture::ServerFixture(server::ServerPolicy policy, const QString& store)
    : ServerFixture(std::make_shared<ServerTestDatabase>(), store, false, std::move(policy)) {}

ServerFixture::ServerFixture(const ServerFixture& first, const QString& store, bool storeMasters)
    : ServerFixture(first.database_, store, storeMasters, {}) {}

// Both public constructors end here: a fresh database for a first fixture, or the first fixture's
// shared database for another store.
ServerFixture::ServerFixture(std::shared_ptr<ServerTestDatabase> database, const QString& store,
                             bool storeMasters, server::ServerPolicy policy)
    : database_(std::move(database)), target_(database_->target(store)),
      db_(nextConnectionName(), [this](const QString& statement) {
          const QMutexLocker lock(&logMutex_);
          log_ << QStringLiteral("statement failed: ") + statement;
          return true;
      }) {
    // Set before the database is opened and the schema is created, so both steps see it.
    target_.storeMasters = storeMasters;
    if (!database_->isValid())
        qFatal("no database for the server: %s", qPrintable(database_->error()));
    server::OpenServerDatabase(db_, target_);
    if (!server::CreateServerSchema(db_, target_))
        qFatal("cannot create the server schema");
    // The server is built only after the schema exists. Its log callback runs on connection
    // threads, which is why the mutex is needed.
    server_ = std::make_unique<server::Server>(
        target_,
        [this](const QString& line) {
            const QMutexLocker lock(&logMutex_);
            log_ << line;
        },
        std::move(policy));
    // Port 0 lets the system pick a free port; port() reports which one it chose.
    if (!server_->listen(QHostAddress::LocalHost, 0))
        qFatal("cannot listen");
}

QStringList ServerFixture::log() const {
    const QMutexLocker lock(&logMutex_);
    return log_;
}

bool ServerFixture::logHas(const QString& text) const {
    const QStringList lines = log();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString& line) { return line.contains(text); });
}

bool ServerFixture::waitForLog(const QString& text) const {
    return QTest::qWaitFor([&] { return logHas(text); }, 10000);
}

// Returns -1 when the query fails or yields no row. An empty condition counts the whole table.
qint64 ServerFixture::count(const QString& table, const QString& condition) {
    QString statement = server::sql::Count(table);
    if (!condition.isEmpty())
        statement += QStringLiteral(" where ") + condition;
    if (!db_.OpenQuery(db_.QySelect, statement) || !db_.QySelect.next())
        return -1;
    const qint64 rows = db_.QySelect.value(0).toLongLong();
    // Releases the shared QySelect query so the next call can reuse it.
    db_.QySelect.finish();
    return rows;
}

// Each column is read as text through the dialect with NULL mapped to "<null>". Rows are sorted by
// the dialect's row order so the results are stable across databases.
QList<QStringList> ServerFixture::rows(const QString& table, const QStringList& columns) {
    const server::sql::Dialect dialect = server::sql::Dialect::Of(db_);
    QStringList selected;
    for (const QString& column : columns)
        selected << QStringLiteral("coalesce(%1, '<null>')").arg(dialect.asText(column));
    QList<QStringList> result;
    if (!db_.OpenQuery(db_.QySelect,
                       QStringLiteral("select %1 from %2 order by %3")
                           .arg(selected.join(QStringLiteral(", ")), table, dialect.rowOrder())))
        return result;
    while (db_.QySelect.next()) {
        QStringList row;
        for (int i = 0; i < columns.size(); ++i)
            row << db_.QySelect.value(i).toString();
        result << row;
    }
    db_.QySelect.finish();
    return result;
}

void ServerFixture::insert(const QString& table, const QList<QStringList>& rows) {
    // A row of 3 values goes into the first 3 columns of the table. The statement is rebuilt per
    // row because rows may differ in length.
    const QStringList columns = server::DataTableColumns(table);
    for (const QStringList& row : rows)
        if (!db_.ExecSql(db_.QyInsert,
                         server::sql::Insert(table, columns.mid(0, row.size()),
                                             server::sql::Dialect::Of(db_)),
                         QVariantList(row.begin(), row.end())))
            qFatal("cannot insert into %s", qPrintable(table));
}

// readyRead is connected before connecting so no early frame is missed. Binding to `from` makes
// the server see a distinct source address.
TerminalClient::TerminalClient(quint16 port, const QHostAddress& from) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { readFrames(); });
    socket_.bind(from);
    socket_.connectToHost(QHostAddress::LocalHost, port);
    if (!QTest::qWaitFor([this] { return isConnected(); }, 10000))
        qWarning("the terminal could not connect to the server");
}

void TerminalClient::send(const QString& code, const QString& data) {
    sendRaw(BuildFrame(code.toUtf8(), data.toUtf8()));
}

void TerminalClient::sendRow(const QString& code, const QStringList& fields) {
    send(code, RowData(fields));
}

void TerminalClient::sendRaw(const QByteArray& bytes) {
    socket_.write(bytes);
}

void TerminalClient::disconnect() {
    socket_.disconnectFromHost();
}

bool TerminalClient::waitForFrames(qsizetype count) {
    // Waits up to 20 s. It counts every frame still queued, including ones received before this
    // call.
    return QTest::qWaitFor([&] { return frames_.size() >= count; }, 20000);
}

QList<Frame> TerminalClient::framesBeforeProbeAnswer() {
    // The probe's code and data are both "x56". Its answer is identified by that code.
    send(QStringLiteral("x56"), QStringLiteral("x56"));
    const auto probeAnswered = [this] {
        return std::any_of(frames_.begin(), frames_.end(),
                           [](const Frame& frame) { return frame.code == QLatin1String("x56"); });
    };
    if (!QTest::qWaitFor(probeAnswered, 20000))
        return {Frame{QStringLiteral("<probe not answered>"), {}}};
    QList<Frame> before;
    // The answer is known to be queued, so this loop stops at it. Only frames ahead of the answer
    // are returned. The answer itself is dropped, and frames after it stay queued.
    while (frames_.first().code != QLatin1String("x56"))
        before << frames_.takeFirst();
    frames_.removeFirst();
    return before;
}

QList<Frame> TerminalClient::framesUntil(const QString& code) {
    const auto arrived = [&] {
        return std::any_of(frames_.begin(), frames_.end(),
                           [&](const Frame& frame) { return frame.code == code; });
    };
    if (!QTest::qWaitFor(arrived, 20000))
        return {};
    QList<Frame> taken;
    // A do-while is used because the wait above guarantees a matching frame. Frames after it stay
    // queued.
    do
        taken << frames_.takeFirst();
    while (taken.last().code != code);
    return taken;
}

void TerminalClient::readFrames() {
    // received_ keeps every raw byte. The cutter may hold back a partial frame until the rest
    // arrives.
    const QByteArray chunk = socket_.readAll();
    received_ += chunk;
    cutter_.append(chunk);
    while (const auto piece = cutter_.CutFrame()) {
        // Pieces that do not parse are dropped silently. They stay only in received_.
        if (const auto frame = ParseFrame(*piece, &FromCp949)) {
            frames_ << *frame;
            if (onFrame)
                onFrame(*frame);
        }
    }
}

QStringList Fields(const Frame& frame) {
    // For example, "a EOT b EOT" gives ["a", "b"]. Empty data gives [""], which is kept because
    // the list has only one entry.
    QStringList fields = frame.data.split(QLatin1Char(EOT));
    if (fields.size() > 1 && fields.last().isEmpty())
        fields.removeLast();
    return fields;
}
