// Scan to screen: the purchase screen and the production-slip shipment screen of a terminal
// that holds the PC server's whole item master, scanning against that server. Needs a running
// PC server (--demo --items 100000); prints one figure a line as "name value". The slip scans are
// also counted in disk syncs, and timed once more while a writer keeps the disk busy.

#include "busydisk.h"
#include "core/database.h"
#include "downloadrun.h"
#include "meat/frmsale.h"
#include "meat/meatscreens.h"
#include "screenscans.h"
#include "serverscans.h"
#include "shell/dialogs.h"
#include "shell/frmmain.h"
#include "shell/screens.h"
#include "store/frmbuy.h"
#include "store/storescreens.h"
#include "support/testdevice.h"
#include "support/uidriver.h"
#include "synccount.h"
#include "timings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QHash>
#include <QLabel>

using namespace mvpda;

namespace {

// How long, in ms, waitForConnection polls the link before it gives up.
constexpr int ConnectWaitMs = 5000;
// Vendor and customer codes written into the terminal's settings as com_cd and cust_cd.
const QString Vendor = QStringLiteral("000101");
const QString Customer = QStringLiteral("10001");

int fail(const QString& message) {
    return bench::Fail("bench_scan", message);
}

// Reads the text of a QLineEdit with that object name when the form has one; otherwise it reads
// the QLabel of that name.
QString text(QDialog* form, const char* name) {
    if (auto* edit = form->findChild<QLineEdit*>(QLatin1String(name)))
        return edit->text();
    return control<QLabel>(form, name)->text();
}

// What a field shows instead of what it should; empty when it shows it.
QString differing(QDialog* form, const char* name, const QString& expected) {
    // Compares the shown text exactly. If e_item_cd shows "123" where "124" is expected, the
    // result is: e_item_cd shows "123", not "124".
    const QString shown = text(form, name);
    return shown == expected ? QString()
                             : QStringLiteral("%1 shows \"%2\", not \"%3\"")
                                   .arg(QLatin1String(name), shown, expected);
}

bool waitForConnection(Terminal& terminal) {
    // Processes events in slices of at most 50 ms, so the link can connect on this thread while
    // the loop waits. The final check means a connection that lands as the deadline passes still
    // counts.
    const QDeadlineTimer deadline(ConnectWaitMs);
    while (!terminal.link().Connected() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return terminal.link().Connected();
}

// Opens the screen, scans on it once it is shown and closes it.
template <class TScreen>
bench::ScanTimes scanOn(Terminal& terminal, const QString& name,
                        const std::function<bench::ScanTimes(QDialog*)>& scans) {
    bench::ScanTimes times;
    // Preset so that, if the hook never runs because the screen was not shown, the caller still
    // gets an error; the hook's result replaces it.
    times.error = QStringLiteral("%1 was not shown").arg(name);
    // Registered before OpenForm so that the hook is in place when the screen appears. The hook
    // runs the scans and then taps b_close.
    whenShown(name, [&](QDialog* form) {
        times = scans(form);
        tap(form, "b_close");
    });
    OpenForm<TScreen>(terminal, name);
    return times;
}

bench::ScanTimes purchaseScans(Terminal& terminal, const QList<bench::ServerItem>& items) {
    // Keeps the codes in the order the server items came, plus a map from code to name so the
    // check can find each code's expected name.
    QStringList codes;
    QHash<QString, QString> names;
    for (const bench::ServerItem& item : items) {
        codes << item.code;
        names.insert(item.code, item.name);
    }
    return scanOn<TFrmBuy>(terminal, QStringLiteral("FrmBuy"), [&](QDialog* form) {
        return bench::TimeScans(form, codes, [&](QDialog* screen, const QString& code) {
            // Checks the item code first, then the name, then a non-empty sale price, and reports
            // only the first one that is lacking.
            QString lacking = differing(screen, "e_item_cd", code);
            if (lacking.isEmpty())
                lacking = differing(screen, "e_item_nm", names.value(code));
            if (lacking.isEmpty() && text(screen, "e_sale_tt").isEmpty())
                lacking = QStringLiteral("no sale price shown");
            return lacking;
        });
    });
}

// Each slip scanned is a new shipment: the recorded one is cancelled after each scan.
bench::ScanTimes slipScans(Terminal& terminal, const QStringList& slips, int count,
                           bool liveCheck) {
    QStringList codes;
    // Cycles through the slips to make count scans. With 3 slips and a count of 7 the order is s0,
    // s1, s2, s0, s1, s2, s0.
    for (int i = 0; i < count; ++i)
        codes << slips.at(i % slips.size());
    // sale_server_chk chooses whether each slip scan is checked with the server ("1") or handled
    // locally ("0"). The settings are reloaded before the screen opens.
    if (!terminal.WriteSetting(QStringLiteral("sale_server_chk"),
                               liveCheck ? QStringLiteral("1") : QStringLiteral("0")))
        return {{}, QStringLiteral("cannot write the settings"), {}};
    terminal.LoadSettings();
    return scanOn<TFrmSale>(terminal, QStringLiteral("FrmSale"), [&](QDialog* form) {
        return bench::TimeScans(
            form, codes,
            [liveCheck](QDialog* screen, const QString& code) {
                QString lacking = differing(screen, "e_id_no", code);
                // Each scan must show the new-slip message, so a slip scanned a second time must
                // read as new again.
                if (lacking.isEmpty())
                    lacking = differing(screen, "L_msg", QStringLiteral("신규전표입니다."));
                // The server status label is checked only on the live run; the local run does not
                // ask the server.
                if (lacking.isEmpty() && liveCheck)
                    lacking = differing(screen, "L_server", QStringLiteral("서버 : OK"));
                if (lacking.isEmpty() && text(screen, "e_sale_wt").isEmpty())
                    lacking = QStringLiteral("no weight shown");
                return lacking;
            },
            [](QDialog* screen) { tap(screen, "b_cancel"); });
    });
}

} // namespace

int main(int argc, char* argv[]) {
    // Runs without a display by default, but keeps any platform that is already set in the
    // environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("port"), QStringLiteral("Port of the PC server."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("server-db"), QStringLiteral("The PC server's database file."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("scans"), QStringLiteral("Scans on each screen (200)."),
                      QStringLiteral("N"), QStringLiteral("200")});
    parser.addOption({QStringLiteral("rollback-journal"),
                      QStringLiteral("The terminal's database with a rollback journal, as before "
                                     "its write-ahead log (the baseline).")});
    parser.process(app);
    bool portOk = false;
    bool scansOk = false;
    const quint16 port = parser.value(QStringLiteral("port")).toUShort(&portOk);
    const int count = parser.value(QStringLiteral("scans")).toInt(&scansOk);
    const QString serverDb = parser.value(QStringLiteral("server-db"));
    // Rejects a port that is missing, does not parse or is 0, an empty server database path, and a
    // scan count that does not parse or is below 1.
    if (!portOk || port == 0 || serverDb.isEmpty() || !scansOk || count < 1)
        return fail(QStringLiteral("--port N and --server-db FILE are required"));

    // Reads the items and slips to scan from the server's database file before the terminal
    // starts.
    const bench::ServerScans scans = bench::ReadServerScans(serverDb, count);
    if (!scans.error.isEmpty())
        return fail(QStringLiteral("cannot read the server's database: %1").arg(scans.error));

    // Before the terminal opens its database, so that its connection counts its disk syncs.
    if (!bench::CountDiskSyncs())
        return fail(QStringLiteral("cannot count the disk syncs"));
    TestDevice device;
    // Overrides the terminal's open statements with a delete journal and full sync, so the same
    // scans measure the rollback-journal baseline.
    if (parser.isSet(QStringLiteral("rollback-journal")))
        device.db().setOpenStatements({QStringLiteral("pragma journal_mode = delete"),
                                       QStringLiteral("pragma synchronous = full")});
    // Points the terminal at the server's port and sets the vendor and customer it scans for; the
    // connection is then awaited on 127.0.0.1.
    if (!device.writeSettings({{"srv_port", QString::number(port)},
                               {"mart_fg", QStringLiteral("1")},
                               {"com_cd", Vendor},
                               {"com_nm", QStringLiteral("한빛상회")},
                               {"cust_cd", Customer},
                               {"cust_nm", QStringLiteral("한우명가")}}))
        return fail(QStringLiteral("cannot write the settings"));
    // The terminal must report Running before the common dialogs are created and the store and
    // meat screens are registered.
    TFrmMain main(device.terminal(), device.root());
    if (main.startResult() != TFrmMain::Start::Running)
        return fail(QStringLiteral("the terminal did not start: %1").arg(main.startMessage()));
    CreateCommonDialogs(device.terminal());
    RegisterStoreScreens();
    RegisterMeatScreens();
    if (!waitForConnection(device.terminal()))
        return fail(QStringLiteral("the terminal did not connect to 127.0.0.1:%1").arg(port));
    // The item download runs only after the link is up, so the purchase scans look up a terminal
    // that holds the server's whole item master.
    const bench::DownloadRun download = bench::RunItemDownload(device.db(), port);
    if (!download.error.isEmpty())
        return fail(download.error);

    // The four runs go in turn on the same terminal: purchase, live slip, local slip, then live
    // slip again under disk load. sale_server_chk is rewritten before each slip run.
    const bench::ScanTimes buy = purchaseScans(device.terminal(), scans.items);
    const bench::ScanTimes live = slipScans(device.terminal(), scans.slips, count, true);
    const bench::ScanTimes local = slipScans(device.terminal(), scans.slips, count, false);
    const bench::ScanTimes busy = [&] {
        // On the disk of the terminal's database.
        const bench::BusyDisk writer(device.root());
        if (!writer.isBusy())
            return bench::ScanTimes{
                {}, QStringLiteral("cannot write a file in %1").arg(device.root()), {}};
        return slipScans(device.terminal(), scans.slips, count, true);
    }();
    // The dialogs are destroyed before any failure return, so they go on every path after the
    // runs.
    DestroyCommonDialogs();
    // Reports the first error found in run order, so no figure is printed unless all four runs
    // filled every screen.
    for (const bench::ScanTimes* times : {&buy, &live, &local, &busy})
        if (!times->error.isEmpty())
            return fail(times->error);

    // The medians and 95th percentiles are taken over each scan's ms in the run.
    bench::PrintFigure(QStringLiteral("scan_to_screen_median_ms"), bench::Percentile(buy.ms, 50));
    bench::PrintFigure(QStringLiteral("scan_to_screen_p95_ms"), bench::Percentile(buy.ms, 95));
    bench::PrintFigure(QStringLiteral("slip_scan_median_ms"), bench::Percentile(live.ms, 50));
    bench::PrintFigure(QStringLiteral("slip_scan_p95_ms"), bench::Percentile(live.ms, 95));
    bench::PrintFigure(QStringLiteral("slip_scan_local_median_ms"),
                       bench::Percentile(local.ms, 50));
    // Only the live run's sync counts are reported, as the median disk syncs per slip scan.
    bench::PrintFigure(QStringLiteral("slip_scan_syncs"), bench::Percentile(live.syncs, 50));
    bench::PrintFigure(QStringLiteral("slip_scan_busy_median_ms"), bench::Percentile(busy.ms, 50));
    return 0;
}
