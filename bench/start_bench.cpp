// Start-up: from the start of the terminal's process to its main menu shown, on a fresh device
// root and on one whose database holds 100,000 items. Spawns the real program (--mvpda) with
// --quit-when-shown on the offscreen platform; prints one figure a line as "name value".

#include "timings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <optional>

using namespace mvpda;

namespace {

constexpr int RunWaitMs = 30000;
constexpr int Items = 100000;

// Starts the program on the device root and waits for its line; the time to it, or no value
// with `error` set.
std::optional<double> timeStart(const QString& program, const QString& root, QString& error) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {QStringLiteral("--root"), root, QStringLiteral("--quit-when-shown")});
    std::optional<double> shownMs;
    while (!shownMs && process.waitForReadyRead(int(RunWaitMs - clock.elapsed())))
        if (process.canReadLine() && process.readLine().trimmed() == "shown")
            shownMs = double(clock.nsecsElapsed()) / 1e6;
    if (!process.waitForFinished(RunWaitMs)) {
        process.kill();
        process.waitForFinished();
    }
    if (!shownMs)
        error = QStringLiteral("the main menu was not shown: %1").arg(process.errorString());
    else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        error = QStringLiteral("the program ended with status %1").arg(process.exitCode());
    return error.isEmpty() ? shownMs : std::nullopt;
}

// Puts `Items` items into the terminal database of the device root, as a download leaves them.
bool fillItems(const QString& databaseFile, QString& error) {
    const QString name = QStringLiteral("bench-start-items");
    bool filled = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databaseFile);
        if (db.open() && db.transaction()) {
            QSqlQuery insert(db);
            filled = insert.prepare(QStringLiteral(
                "insert into mm_items (item_cd, item_nm, cost_pp, sale_pp, stock_cc) "
                "values (?, ?, ?, ?, ?)"));
            for (int i = 0; filled && i < Items; ++i) {
                insert.addBindValue(QStringLiteral("88%1").arg(i, 11, 10, QLatin1Char('0')));
                insert.addBindValue(QStringLiteral("시험 상품 %1").arg(i));
                insert.addBindValue(1000 + i % 5000);
                insert.addBindValue(1500 + i % 5000);
                insert.addBindValue(i % 50);
                filled = insert.exec();
            }
            filled = filled && db.commit();
        }
        if (!filled)
            error = db.lastError().text();
    }
    QSqlDatabase::removeDatabase(name);
    return filled;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("mvpda"), QStringLiteral("The terminal program."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Starts of each kind (20)."),
                      QStringLiteral("N"), QStringLiteral("20")});
    parser.process(app);
    const QString program = parser.value(QStringLiteral("mvpda"));
    bool runsOk = false;
    const int runs = parser.value(QStringLiteral("runs")).toInt(&runsOk);
    if (program.isEmpty() || !runsOk || runs < 1)
        return bench::Fail("bench_start", QStringLiteral("--mvpda FILE is required"));

    QString error;
    QList<double> fresh;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir root;
        const std::optional<double> ms = timeStart(program, root.path(), error);
        if (!ms)
            return bench::Fail("bench_start", error);
        fresh << *ms;
    }

    // The first start creates the database; the items go in before the timed starts.
    QTemporaryDir root;
    if (!timeStart(program, root.path(), error) ||
        !fillItems(root.filePath(QStringLiteral("Flash Disk/Mivo/Data/mvPda.db")), error))
        return bench::Fail("bench_start", error);
    QList<double> full;
    for (int i = 0; i < runs; ++i) {
        const std::optional<double> ms = timeStart(program, root.path(), error);
        if (!ms)
            return bench::Fail("bench_start", error);
        full << *ms;
    }

    bench::PrintFigure(QStringLiteral("start_fresh_median_ms"), bench::Percentile(fresh, 50));
    bench::PrintFigure(QStringLiteral("start_100k_median_ms"), bench::Percentile(full, 50));
    return 0;
}
