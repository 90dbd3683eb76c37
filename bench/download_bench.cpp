// The item master download against bulk inserts of the same rows, through the SQLite C API (the
// floor) and through QtSql. Needs a running PC server; bench/run.sh starts one. Prints one figure a
// line as "name value".

#include "core/database.h"
#include "downloadrun.h"
#include "floorinsert.h"
#include "samerows.h"
#include "serveritems.h"
#include "terminal/journal.h"
#include "terminal/schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QVariant>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

using namespace mvpda;

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "bench_download: %s\n", message.toUtf8().constData());
    return 1;
}

void figure(const QString& name, const QString& value) {
    std::printf("%s %s\n", name.toUtf8().constData(), value.toUtf8().constData());
}

double peakRssMib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
}

// A fresh terminal database with the program's schema.
std::unique_ptr<Database> freshDatabase(const QString& name, const QString& file,
                                        const QStringList& openStatements = {}) {
    auto db = std::make_unique<Database>(name, Database::Logger());
    db->setOpenStatements(openStatements);
    db->setFile(file);
    UpgradeDatabase(*db);
    return db;
}

int storedItems(Database& db) {
    if (!db.OpenQuery(db.QySelect, QStringLiteral("select count(*) from mm_items")) ||
        !db.QySelect.next())
        return -1;
    const int count = db.QySelect.value(0).toInt();
    db.QySelect.finish();
    return count;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("port"), QStringLiteral("Port of the PC server."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("server-db"), QStringLiteral("The PC server's database file."),
                      QStringLiteral("FILE")});
    parser.process(app);
    bool portOk = false;
    const quint16 port = parser.value(QStringLiteral("port")).toUShort(&portOk);
    const QString serverDb = parser.value(QStringLiteral("server-db"));
    if (!portOk || port == 0 || serverDb.isEmpty())
        return fail(QStringLiteral("--port N and --server-db FILE are required"));

    QTemporaryDir dir;
    if (!dir.isValid())
        return fail(QStringLiteral("cannot create a temporary folder"));
    // The download runs first and the peak memory is taken right after it, so the rows the bulk
    // insert holds do not count as the terminal's.
    const QString terminalFile = dir.filePath(QStringLiteral("terminal.db"));
    // With the terminal's own journal settings.
    auto terminal =
        freshDatabase(QStringLiteral("bench-terminal"), terminalFile, TerminalJournalSettings());
    const bench::DownloadRun download = bench::RunItemDownload(*terminal, port);
    const double peakMib = peakRssMib();
    if (!download.error.isEmpty())
        return fail(download.error);

    QString error;
    const bench::ItemRows rows = bench::ReadServerItems(serverDb, error);
    if (rows.isEmpty())
        return fail(QStringLiteral("cannot read the server's items: %1").arg(error));
    const int stored = storedItems(*terminal);
    if (stored != rows.size())
        return fail(
            QStringLiteral("%1 items stored, the server holds %2").arg(stored).arg(rows.size()));

    // Each bulk insert into a fresh database of its own, the C API's first.
    const QString floorFile = dir.filePath(QStringLiteral("floor.db"));
    freshDatabase(QStringLiteral("bench-floor"), floorFile);
    const std::optional<double> floorMs = bench::FloorInsertMs(floorFile, rows);
    if (!floorMs)
        return fail(QStringLiteral("the C API insert failed"));
    const QString qtSqlFile = dir.filePath(QStringLiteral("qtsql.db"));
    freshDatabase(QStringLiteral("bench-qtsql"), qtSqlFile);
    const std::optional<double> qtSqlMs = bench::QtSqlInsertMs(qtSqlFile, rows);
    if (!qtSqlMs)
        return fail(QStringLiteral("the QtSql insert failed"));
    terminal.reset();
    for (const QString& inserted : {floorFile, qtSqlFile}) {
        const int differing = bench::DifferingItemRows(terminalFile, inserted);
        if (differing != 0)
            return fail(
                QStringLiteral("downloaded and inserted items differ (%1 rows)").arg(differing));
    }

    const QString size = QStringLiteral("%1k").arg(rows.size() / 1000);
    figure(QStringLiteral("floor_insert_%1_ms").arg(size), QString::number(*floorMs, 'f', 0));
    figure(QStringLiteral("qtsql_insert_%1_ms").arg(size), QString::number(*qtSqlMs, 'f', 0));
    figure(QStringLiteral("download_%1_ms").arg(size), QString::number(download.ms, 'f', 0));
    figure(QStringLiteral("download_%1_ratio").arg(size),
           QString::number(download.ms / *floorMs, 'f', 2));
    figure(QStringLiteral("download_%1_qtsql_ratio").arg(size),
           QString::number(download.ms / *qtSqlMs, 'f', 2));
    figure(QStringLiteral("terminal_peak_rss_mib"), QString::number(peakMib, 'f', 1));
    figure(QStringLiteral("progress_updates"), QString::number(download.progressUpdates));
    return 0;
}
