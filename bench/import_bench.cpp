// The import of an office's item master from CSV against the bare insert of the same rows through
// the SQLite C API, side by side in one run, and the import's peak memory on a file ten times as
// long. Needs no PC server. Prints one figure a line as "name value".

#include "core/database.h"
#include "floorinsert.h"
#include "server/data/schema.h"
#include "server/data/serverdatabase.h"
#include "server/office/importcolumns.h"
#include "server/office/masterimport.h"
#include "serveritems.h"
#include "timings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

using namespace mvpda;
using namespace mvpda::bench;
using namespace mvpda::server;

namespace {

constexpr int Rounds = 3;
const char* const Program = "bench_import";

// The columns of the item master as the server hands them out, each with its kind.
QList<ImportColumn> itemColumns() {
    const QStringList names = ItemColumns().split(QStringLiteral(", "));
    QList<ImportColumn> columns;
    for (const ImportColumn& column : ImportColumns(*ImportableTable(QStringLiteral("mm_items"))))
        if (names.contains(column.name))
            columns << column;
    return columns;
}

// The item master as an office's file holds it: a code, a Korean name, numbers, short codes.
ItemRows itemRows(const QList<ImportColumn>& columns, int rows) {
    ItemRows items;
    items.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        QVariantList row;
        for (const ImportColumn& column : columns) {
            if (column.name == QStringLiteral("item_cd"))
                row << QString::number(8800000000000LL + i);
            else if (column.name == QStringLiteral("item_nm"))
                row << QStringLiteral("국산 한우 등심 %1호").arg(i);
            else if (column.kind == ImportColumn::Kind::Number)
                row << QString::number(1000 + i % 90000);
            else
                row << QStringLiteral("1");
        }
        items << row;
    }
    return items;
}

bool writeCsv(const QString& file, const QList<ImportColumn>& columns, const ItemRows& rows) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QStringList names;
    for (const ImportColumn& column : columns)
        names << column.name;
    out.write(names.join(u',').toUtf8() + '\n');
    for (const QVariantList& row : rows) {
        QStringList values;
        for (const QVariant& value : row)
            values << value.toString();
        out.write(values.join(u',').toUtf8() + '\n');
    }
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
        Fail(Program, result.failure + result.errors.join(u'\n'));
        return std::nullopt;
    }
    return ms;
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
        std::printf("%.1f\n", PeakRssMib(QCoreApplication::applicationPid()));
        return 0;
    }

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("items.csv"));
    const QString database = dir.filePath(QStringLiteral("server.db"));
    const QList<ImportColumn> columns = itemColumns();
    if (rows <= 0 || !writeCsv(csv, columns, itemRows(columns, rows)))
        return Fail(Program, QStringLiteral("cannot write the file"));
    QList<double> floors;
    QList<double> imports;
    for (int round = 0; round < Rounds; ++round) {
        if (!freshDatabase(database))
            return Fail(Program, QStringLiteral("cannot make the database"));
        const std::optional<double> floor = FloorInsertMs(database, itemRows(columns, rows));
        if (!freshDatabase(database))
            return Fail(Program, QStringLiteral("cannot make the database"));
        const std::optional<double> imported = importMs(database, csv, rows);
        if (!floor || !imported)
            return Fail(Program, QStringLiteral("a run failed"));
        floors << *floor;
        imports << *imported;
    }
    const double floorMedian = Percentile(floors, 50);
    const double importMedian = Percentile(imports, 50);
    PrintFigure(QStringLiteral("import_floor_100k_ms"), floorMedian);
    PrintFigure(QStringLiteral("import_100k_ms"), importMedian);
    PrintFigure(QStringLiteral("import_100k_ratio"), importMedian / floorMedian);

    // Peak memory of an import ten times as long, in a process of its own.
    const QString large = dir.filePath(QStringLiteral("large.csv"));
    if (!writeCsv(large, columns, itemRows(columns, rows * 10)))
        return Fail(Program, QStringLiteral("cannot write the long file"));
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--rows"), QString::number(rows * 10),
                 QStringLiteral("--import-only"),
                 large + u',' + dir.filePath(QStringLiteral("large.db"))});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return Fail(Program, QStringLiteral("the long import failed"));
    PrintFigure(QStringLiteral("import_1m_peak_rss_mib"),
                child.readAllStandardOutput().trimmed().toDouble());
    return 0;
}
