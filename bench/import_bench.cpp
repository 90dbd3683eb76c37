// The import of an office's item master from CSV against the bare insert of the same rows through
// the SQLite C API, side by side in one run, and the import's peak memory on a file ten times as
// long. Needs no PC server. Prints one figure a line as "name value".

#include "core/database.h"
#include "server/data/schema.h"
#include "server/data/serverdatabase.h"
#include "server/office/masterimport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

using namespace mvpda;
using namespace mvpda::server;

namespace {

const QStringList Columns = {QStringLiteral("item_cd"),    QStringLiteral("item_nm"),
                             QStringLiteral("unit_cd"),    QStringLiteral("volume"),
                             QStringLiteral("cost_pp"),    QStringLiteral("sale_pp"),
                             QStringLiteral("tax_fg"),     QStringLiteral("big_cd"),
                             QStringLiteral("profit_rto"), QStringLiteral("stock_fg")};
constexpr int Rounds = 3;

int fail(const QString& message) {
    std::fprintf(stderr, "bench_import: %s\n", message.toUtf8().constData());
    return 1;
}

void figure(const char* name, double value) {
    std::printf("%s %.1f\n", name, value);
}

// Row `i` of the item master as an office's file holds it.
QByteArrayList itemRow(int i) {
    return {QByteArray::number(8800000000000LL + i),
            QStringLiteral("국산 한우 등심 %1호").arg(i).toUtf8(),
            "EA",
            "1kg",
            QByteArray::number(1000 + i % 90000),
            QByteArray::number(1500 + i % 90000),
            "1",
            QByteArray::number(i % 100),
            "33.3",
            "1"};
}

bool writeCsv(const QString& file, int rows) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(Columns.join(u',').toUtf8() + '\n');
    for (int i = 0; i < rows; ++i)
        out.write(itemRow(i).join(',') + '\n');
    return out.error() == QFileDevice::NoError;
}

// A fresh server database file with the server's schema.
bool freshDatabase(const QString& file) {
    QFile::remove(file);
    Database db(QStringLiteral("bench-schema"), Database::Logger());
    OpenServerDatabase(db, SqliteServer(file));
    const bool made = CreateServerSchema(db, SqliteServer(file));
    db.close();
    return made;
}

// The floor: the rows, made before the clock starts, into the empty table through one prepared
// statement in one transaction on a connection of its own.
std::optional<double> floorMs(const QString& file, int rows) {
    QList<QByteArrayList> values;
    values.reserve(rows);
    for (int i = 0; i < rows; ++i)
        values << itemRow(i);
    sqlite3* raw = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &raw) != SQLITE_OK)
        return std::nullopt;
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, &sqlite3_close);
    QStringList marks;
    marks.fill(QStringLiteral("?"), Columns.size());
    const QByteArray sql = QStringLiteral("insert into mm_items (%1) values (%2)")
                               .arg(Columns.join(u','), marks.join(u','))
                               .toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(raw, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    bool ok = sqlite3_exec(raw, "begin", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const QByteArrayList& row : values) {
        for (int i = 0; ok && i < int(row.size()); ++i)
            sqlite3_bind_text(statement, i + 1, row[i].constData(), int(row[i].size()),
                              SQLITE_STATIC);
        ok = ok && sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
    }
    ok = ok && sqlite3_exec(raw, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    sqlite3_finalize(statement);
    return ok ? std::optional(ms) : std::nullopt;
}

std::optional<double> importMs(const QString& database, const QString& csv, qint64 rows) {
    Database db(QStringLiteral("bench-import"), Database::Logger());
    OpenServerDatabase(db, SqliteServer(database));
    ImportRequest request;
    request.table = QStringLiteral("mm_items");
    request.file = csv;
    QElapsedTimer clock;
    clock.start();
    const ImportResult result = ImportMaster(db, request);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (!result.ok() || !result.stored || result.added != rows) {
        std::fprintf(stderr, "bench_import: %s %s\n", result.failure.toUtf8().constData(),
                     result.errors.join(u'\n').toUtf8().constData());
        return std::nullopt;
    }
    return ms;
}

// The process's own peak resident memory (VmHWM), which, unlike getrusage's, does not count
// what the process that started it held.
double peakRssMib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("Rows of the file."),
                                        QStringLiteral("N"), QStringLiteral("100000"));
    // Used by the benchmark itself: one import in a process of its own, for its peak memory.
    const QCommandLineOption onlyOption(QStringLiteral("import-only"),
                                        QStringLiteral("Import FILE into DB and end."),
                                        QStringLiteral("FILE,DB"));
    parser.addOptions({rowsOption, onlyOption});
    parser.process(app);
    const int rows = parser.value(rowsOption).toInt();

    if (parser.isSet(onlyOption)) {
        const QStringList files = parser.value(onlyOption).split(u',');
        if (files.size() != 2 || !freshDatabase(files[1]) || !importMs(files[1], files[0], rows))
            return 1;
        std::printf("%.1f\n", peakRssMib());
        return 0;
    }

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("items.csv"));
    const QString database = dir.filePath(QStringLiteral("server.db"));
    if (rows <= 0 || !writeCsv(csv, rows))
        return fail(QStringLiteral("cannot write the file"));
    QList<double> floors;
    QList<double> imports;
    for (int round = 0; round < Rounds; ++round) {
        if (!freshDatabase(database))
            return fail(QStringLiteral("cannot make the database"));
        const std::optional<double> floor = floorMs(database, rows);
        if (!freshDatabase(database))
            return fail(QStringLiteral("cannot make the database"));
        const std::optional<double> imported = importMs(database, csv, rows);
        if (!floor || !imported)
            return fail(QStringLiteral("a run failed"));
        floors << *floor;
        imports << *imported;
    }
    figure("import_floor_100k_ms", median(floors));
    figure("import_100k_ms", median(imports));
    figure("import_100k_ratio", median(imports) / median(floors));

    // Peak memory of an import ten times as long, in a process of its own.
    const QString large = dir.filePath(QStringLiteral("large.csv"));
    if (!writeCsv(large, rows * 10))
        return fail(QStringLiteral("cannot write the long file"));
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--rows"), QString::number(rows * 10),
                 QStringLiteral("--import-only"),
                 large + u',' + dir.filePath(QStringLiteral("large.db"))});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return fail(QStringLiteral("the long import failed"));
    figure("import_1m_peak_rss_mib", child.readAllStandardOutput().trimmed().toDouble());
    return 0;
}
