/*
 * Entry point of the server program. It reads the options, then either runs one command against
 * the database and exits with its status, or serves the terminals and web pages until the event
 * loop ends. A backup is taken before any database connection is made. Every other command runs
 * only once the connection and schema are in place; commands are tried in a fixed order and the
 * first one given decides. For serving, the start-up connection is closed, and the terminal
 * server, page databases and HTTP server live in main's scope while app->exec() runs.
 */
#include "core/database.h"
#include "server/api/apiroutes.h"
#include "server/base/listener.h"
#include "server/base/serverlog.h"
#include "server/data/apitokens.h"
#include "server/data/backup.h"
#include "server/data/export.h"
#include "server/data/migrate.h"
#include "server/data/pagedatabase.h"
#include "server/data/schema.h"
#include "server/demo/demodata.h"
#include "server/demo/demoday.h"
#include "server/http/httpserver.h"
#include "server/http/httptls.h"
#include "server/labels/labelpage.h"
#include "server/labels/labelsheet.h"
#include "server/link/server.h"
#include "server/link/uploadstore.h"
#include "server/options.h"
#include "server/usercommand.h"
#include "server/web/consolepages.h"
#include "server/web/importpage.h"
#include "server/web/signinpage.h"
#include "server/web/statuspage.h"
#include "server/web/takenpage.h"
#include "server/web/updatepage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include <sodium.h>
#include <unistd.h>

namespace {

// Lines carry what terminals and files sent; none may add lines or steer the console.
void logLine(const QString& line) {
    // The stamp is added before ConsoleText, so it passes through the same filter as the line it
    // prefixes.
    const QString stamped =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + line;
    std::fprintf(stdout, "%s\n", mvpda::server::ConsoleText(stamped).toUtf8().constData());
    // Each line is flushed at once, so a log piped to a file or another program is current while
    // the server runs.
    std::fflush(stdout);
}

// Returns 1 so that callers can hand it straight back as main's exit status.
int fail(const QString& message) {
    std::fprintf(stderr, "mvpda-server: %s\n",
                 mvpda::server::ConsoleText(message).toUtf8().constData());
    return 1;
}

void reportDemoSlips() {
    // One line per demo slip of today's date, saying whether it decodes and whether the server
    // knows it.
    for (const mvpda::server::DemoSlip& slip : mvpda::server::DemoSlips(QDate::currentDate()))
        logLine(
            QStringLiteral("demo slip %1: %2, %3")
                .arg(slip.number,
                     slip.decodes ? QStringLiteral("decodes") : QStringLiteral("does not decode"),
                     slip.known ? QStringLiteral("known to the server")
                                : QStringLiteral("unknown to the server")));
}

void reportDemoCodes() {
    for (const mvpda::server::DemoCode& code : mvpda::server::DemoCodes(QDate::currentDate()))
        logLine(QStringLiteral("demo code for %1 (%2): %3")
                    .arg(code.screens, mvpda::server::DemoCodeKindText(code.kind), code.code));
}

// Each upload is stored on today's date at its own time of day. The loop stops at the first
// failure; uploads stored before it stay stored, each having gone through its own call.
bool storeDemoDay(mvpda::Database& db, const QString& store) {
    const QDateTime now = QDateTime::currentDateTime();
    const QList<mvpda::server::DemoUpload> day = mvpda::server::DemoDay(now);
    for (const mvpda::server::DemoUpload& upload : day)
        if (!mvpda::server::StoreUploadRows(db, mvpda::catalogue::UploadOf(upload.table),
                                            upload.rows, QDateTime(now.date(), upload.at),
                                            upload.terminal, store))
            return false;
    logLine(
        QStringLiteral("demo day stored: %1 upload(s) of terminals 11, 12 and 13").arg(day.size()));
    return true;
}

// Why the database could not be reached, when that is the reason.
QString openProblem(const mvpda::Database& db) {
    // For example, an open error " timeout\n expired " gives ": timeout expired". No error gives
    // nothing, so the message ends at the database name.
    const QString problem = db.openError().simplified();
    return problem.isEmpty() ? QString() : QStringLiteral(": ") + problem;
}

// Progress lines reach the log through logLine while rows are copied; a failure returns
// MigrateDatabase's own message.
int migrate(const QString& from, mvpda::Database& to, const QString& store) {
    QString error;
    const std::optional<mvpda::server::MigrationSummary> summary =
        mvpda::server::MigrateDatabase(from, to, store, &logLine, error);
    if (!summary)
        return fail(error);
    logLine(QStringLiteral("%1 copied into %2 for store %3: %4 row(s) read, %5 new")
                .arg(from, to.location().describe(), store)
                .arg(summary->read)
                .arg(summary->added));
    return 0;
}

// A bar on the terminal's console while a large file is read; nothing when stderr is a file.
// `shown` is the percentage last drawn, -1 before the first.
mvpda::server::ImportProgress importProgress(const std::shared_ptr<int>& shown) {
    // Without a terminal the progress callback stays empty, so ImportMaster is handed no progress
    // to report.
    if (!isatty(STDERR_FILENO))
        return {};
    return [shown](qint64 done, qint64 total) {
        // For example, 3,500 done of 10,000 gives 35%, which draws 7 '#' and 13 spaces. done
        // beyond total counts as 100, a zero total as 0. The bar is redrawn only when the
        // percentage changes, from the line's start through "\r", and ends the line at 100.
        const int percent = total > 0 ? int(std::min(done, total) * 100 / total) : 0;
        if (percent == *shown)
            return;
        *shown = percent;
        const int filled = percent / 5;
        std::fprintf(stderr, "\r[%s%s] %3d%%%s", std::string(filled, '#').c_str(),
                     std::string(20 - filled, ' ').c_str(), percent, percent == 100 ? "\n" : "");
        std::fflush(stderr);
    };
}

int importMaster(mvpda::Database& db, const mvpda::server::ImportRequest& request) {
    using mvpda::server::TextEncoding;
    // Shared with the callback, so that after the import it tells whether a bar was drawn and
    // where it stopped.
    const auto shown = std::make_shared<int>(-1);
    const mvpda::server::ImportResult result =
        mvpda::server::ImportMaster(db, request, importProgress(shown));
    // A bar left below 100 needs a line break, or the next message would continue the bar's line.
    if (*shown >= 0 && *shown < 100)
        std::fprintf(stderr, "\n");
    if (!result.failure.isEmpty())
        return fail(result.failure);
    // Every listed error is printed before the summary. errors may hold fewer than errorCount: 250
    // errors with 20 listed adds "(the first 20 shown)".
    for (const QString& error : result.errors)
        std::fprintf(stderr, "%s\n", mvpda::server::ConsoleText(error).toUtf8().constData());
    // A spreadsheet is named by its sheet, a text file by its encoding and delimiter. Any
    // delimiter other than tab or semicolon is reported as comma.
    const QString from = !result.sheet.isEmpty()
                             ? QStringLiteral("sheet \"%1\"").arg(result.sheet)
                             : QStringLiteral("%1, %2").arg(
                                   result.encoding == TextEncoding::Utf8 ? QStringLiteral("UTF-8")
                                                                         : QStringLiteral("CP949"),
                                   result.delimiter == u'\t'  ? QStringLiteral("tab")
                                   : result.delimiter == u';' ? QStringLiteral("semicolon")
                                                              : QStringLiteral("comma"));
    const QString read = QStringLiteral("%1: %2 row(s) read from %3 (%4)")
                             .arg(request.table)
                             .arg(result.rows)
                             .arg(request.file, mvpda::server::ConsoleText(from));
    // Any error fails the whole import; the message says nothing was stored.
    if (result.errorCount > 0)
        return fail(QStringLiteral("%1: %2 error(s) on %3 line(s)%4; nothing was stored")
                        .arg(read)
                        .arg(result.errorCount)
                        .arg(result.refused)
                        .arg(result.errorCount > result.errors.size()
                                 ? QStringLiteral(" (the first %1 shown)").arg(result.errors.size())
                                 : QString()));
    logLine(QStringLiteral("%1: %2 added, %3 changed, %4 unchanged, %5 removed, 0 refused; %6")
                .arg(read)
                .arg(result.added)
                .arg(result.changed)
                .arg(result.unchanged)
                .arg(result.removed)
                .arg(result.stored ? QStringLiteral("stored")
                                   : QStringLiteral("dry run, nothing stored")));
    return 0;
}

int tokenCommand(mvpda::Database& db, const mvpda::server::TokenCommand& command) {
    using mvpda::server::TokenCommand;
    // Names and times go through ConsoleText before printf, like every line this program writes.
    const auto console = [](const QString& text) {
        return mvpda::server::ConsoleText(text).toUtf8();
    };
    switch (command.action) {
    case TokenCommand::Action::Add: {
        QByteArray token;
        switch (mvpda::server::AddApiToken(db, command.name, command.readOnly,
                                           QDateTime::currentDateTime(), token)) {
        case mvpda::server::ApiTokenAdded::Added:
            break;
        case mvpda::server::ApiTokenAdded::BadName:
            return fail(QStringLiteral("\"%1\" cannot name a token").arg(command.name));
        case mvpda::server::ApiTokenAdded::NameTaken:
            return fail(QStringLiteral("a token named \"%1\" exists already").arg(command.name));
        case mvpda::server::ApiTokenAdded::Failed:
            return fail(QStringLiteral("cannot store the token"));
        }
        // The token alone on stdout, for a script to take; it is not shown again.
        std::fprintf(stdout, "%s\n", token.constData());
        std::fprintf(stderr, "token %s added (%s); it is shown this once, keep it safe\n",
                     console(command.name).constData(),
                     command.readOnly ? "read-only" : "reads and writes");
        return 0;
    }
    case TokenCommand::Action::List: {
        const auto tokens = mvpda::server::ApiTokens(db);
        if (!tokens)
            return fail(QStringLiteral("cannot read the tokens"));
        // An empty list still prints a line, so an empty output always means a failure.
        if (tokens->isEmpty())
            std::fprintf(stdout, "no API tokens\n");
        for (const mvpda::server::ApiToken& token : *tokens)
            std::fprintf(
                stdout, "%s\t%s\tcreated %s\tlast used %s\n", console(token.name).constData(),
                token.readOnly ? "read-only" : "read-write", console(token.createdAt).constData(),
                token.lastUsedAt.isEmpty() ? "never" : console(token.lastUsedAt).constData());
        return 0;
    }
    case TokenCommand::Action::Revoke:
        switch (mvpda::server::RevokeApiToken(db, command.name)) {
        case mvpda::server::ApiTokenRevoked::Revoked:
            std::fprintf(stdout, "token %s revoked\n", console(command.name).constData());
            return 0;
        case mvpda::server::ApiTokenRevoked::Unknown:
            return fail(QStringLiteral("no token named \"%1\"").arg(command.name));
        case mvpda::server::ApiTokenRevoked::Failed:
            return fail(QStringLiteral("cannot revoke the token"));
        }
    }
    // Reached only for an action or result outside the cases above.
    return 1;
}

// The batch of requests is read first, then the PDF is written, and only then are the requests
// marked printed. A failed write marks nothing; a failed mark leaves a written sheet whose
// requests stay unmarked, which the message says.
int writeLabels(mvpda::Database& db, const QString& pdfFile, const QString& store, bool all) {
    const std::optional<mvpda::server::LabelBatch> batch =
        mvpda::server::NextLabelBatch(db, store, all);
    if (!batch)
        return fail(QStringLiteral("cannot read the barcode print requests"));
    QString error;
    const std::optional<mvpda::server::labels::SheetSummary> sheet =
        mvpda::server::labels::WriteLabelSheet(db, pdfFile, QDateTime::currentDateTime(), error,
                                               store, *batch);
    if (!sheet)
        return fail(error);
    if (!mvpda::server::MarkLabelsPrinted(db, store, *batch, QDateTime::currentDateTime()))
        return fail(QStringLiteral("the labels were written to %1, but their requests could not "
                                   "be marked printed")
                        .arg(pdfFile));
    for (const QString& warning : sheet->warnings)
        logLine(warning);
    logLine(QStringLiteral("shelf labels written to %1: %2 label(s) on %3 page(s)")
                .arg(pdfFile)
                .arg(sheet->labels)
                .arg(sheet->pages));
    return 0;
}

// The label sheet, written by the command and served by the running server, is drawn with fonts,
// which need a GUI application; a PDF needs no display.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char* argv[]) {
    // Arguments are converted by hand because QCoreApplication::arguments() needs an application,
    // which is only being chosen here.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString command = mvpda::server::CommandOf(arguments);
    // No command means the server will run; it serves the label sheet too, so it gets the GUI
    // application, as the labels command does.
    if (!command.isEmpty() && command != QStringLiteral("labels"))
        return std::make_unique<QCoreApplication>(argc, argv);
    // The platform must be set before the GUI application is constructed, as the platform plugin
    // is chosen then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

int main(int argc, char* argv[]) {
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mvpda-server"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MVPDA_VERSION));

    QString error;
    const std::optional<mvpda::server::ServerOptions> options =
        mvpda::server::ReadOptions(QCoreApplication::arguments(), error);
    if (!options)
        return fail(error);
    // libsodium is started once here, before any token or web code can use it; a negative result
    // stops start-up.
    if (sodium_init() < 0)
        return fail(QStringLiteral("cannot start libsodium"));

    // A backup only copies the database file; it returns before any connection is opened.
    if (!options->backupFile.isEmpty()) {
        if (!mvpda::server::BackupDatabase(options->databaseFile, options->backupFile, error))
            return fail(error);
        logLine(QStringLiteral("database %1 backed up into %2")
                    .arg(options->databaseFile, options->backupFile));
        return 0;
    }
    const mvpda::server::ServerDatabase& database = options->database;
    const QString databaseName = database.location.describe();
    if (!options->databaseFile.isEmpty()) {
        // Labels are made from what the server holds; a mistyped --db must not make a new
        // database.
        if (!options->labelsFile.isEmpty() && !QFileInfo::exists(options->databaseFile))
            return fail(QStringLiteral("no database at %1").arg(options->databaseFile));
        // The database's folder is made beforehand, so a new database file can be created in it.
        QDir().mkpath(QFileInfo(options->databaseFile).absolutePath());
    }
    // The statement-failure callback only logs the failing statement.
    mvpda::Database db(QStringLiteral("mvpda-server"), [](const QString& statement) {
        logLine(QStringLiteral("statement failed: ") + statement);
        return true;
    });
    mvpda::server::OpenServerDatabase(db, database);
    db.setConnectionLog([](const QString& line) {
        logLine(line);
        return true;
    });
    // Connected first, so that a database that cannot be reached is reported for what it is, not
    // as the failure of the first statement.
    if (!db.Open())
        return fail(QStringLiteral("cannot connect to the database %1: %2")
                        .arg(databaseName, db.openError().simplified()));
    // The schema is prepared before any command, as each of them reads or writes its tables.
    if (!mvpda::server::CreateServerSchema(db, database))
        return fail(
            QStringLiteral("cannot prepare the database %1%2").arg(databaseName, openProblem(db)));
    // The first command given decides, in this order; each returns its status as main's exit
    // status.
    if (!options->migrateFrom.isEmpty())
        return migrate(options->migrateFrom, db, database.store);
    if (options->import)
        return importMaster(db, *options->import);
    if (options->token)
        return tokenCommand(db, *options->token);
    if (options->user)
        return mvpda::server::RunUserCommand(db, *options->user, database.store);
    // Uploads that cannot be stored would still be reported as sent on the terminals.
    const bool servesTerminals = options->exportFolder.isEmpty() && options->labelsFile.isEmpty();
    // The write check runs only when terminals will be served; export and label runs skip it.
    if (servesTerminals && !mvpda::server::CanWrite(db))
        return fail(QStringLiteral("cannot write the database %1; the terminals' uploads could "
                                   "not be stored")
                        .arg(databaseName));
    logLine(QStringLiteral("database %1, store %2%3")
                .arg(databaseName, database.store.isEmpty() ? QStringLiteral("-") : database.store,
                     database.masterSchema().isEmpty()
                         ? QString()
                         : QStringLiteral(", the store's own masters in %1")
                               .arg(database.masterSchema())));

    // On a database several stores share, the store's commands see the store's uploads only.
    const std::optional<QString> storeRows =
        database.store.isEmpty() && database.location.engine == mvpda::Engine::Sqlite
            ? std::nullopt
            : std::optional<QString>(database.store);
    if (!options->exportFolder.isEmpty()) {
        QString reason;
        if (!mvpda::server::ExportUploads(db, options->exportFolder, reason, storeRows, &logLine))
            return fail(reason);
        logLine(QStringLiteral("uploads written to %1").arg(options->exportFolder));
        return 0;
    }
    if (!options->labelsFile.isEmpty())
        return writeLabels(db, options->labelsFile, database.store, options->allLabels);

    if (options->demo) {
        // Demo data loads only into a database holding none; the demo day is stored only after
        // such a load.
        switch (mvpda::server::LoadDemoData(db, options->demoItems, QDate::currentDate())) {
        case mvpda::server::DemoLoad::Loaded:
            logLine(QStringLiteral("demo data loaded"));
            reportDemoSlips();
            reportDemoCodes();
            if (options->demoDay && !storeDemoDay(db, database.store))
                return fail(QStringLiteral("cannot store the demo day"));
            break;
        case mvpda::server::DemoLoad::AlreadyHoldsData:
            logLine(QStringLiteral("the database holds data already; demo data not loaded"));
            break;
        case mvpda::server::DemoLoad::Failed:
            return fail(QStringLiteral("cannot load the demo data"));
        }
    }

    // The start-up connection is closed before serving; the server and the page databases read
    // through connections of their own.
    db.close();
    std::optional<QSslConfiguration> tls;
    // TLS files are read only when web pages are on and a certificate is given, so a bad file
    // stops start-up before anything listens.
    if (options->http && !options->tlsCertificate.isEmpty()) {
        tls = mvpda::server::ReadTlsFiles(options->tlsCertificate, options->tlsKey, error);
        if (!tls)
            return fail(QStringLiteral("--tls-cert, --tls-key: ") + error);
    }
    mvpda::server::ServerPolicy policy;
    // Without an allow list, the default is derived from the listen address.
    policy.allowed =
        options->allowed.value_or(mvpda::server::DefaultAccessList(options->listen.address));
    policy.maxConnections = options->maxConnections;
    // Seconds become milliseconds: 300 s gives 300000.
    policy.connection.idleTimeoutMs = options->idleTimeoutSeconds * 1000;
    policy.webPrices.url = options->webPrices;
    mvpda::server::Server server(database, &logLine, policy);
    // The terminal server must be listening before the web pages are set up; a failure here ends
    // start-up.
    if (!server.listen(options->listen.address, options->listen.port))
        return fail(QStringLiteral("cannot listen on %1:%2: %3")
                        .arg(options->listen.address.toString())
                        .arg(options->listen.port)
                        .arg(server.errorString()));
    // The web pages are built on threads of their own, each reading the database through a
    // connection of its own: this thread, which accepts the terminals, never waits for a page.
    mvpda::server::PageDatabase pages(database, &logLine);
    // The office's marks, its master imports and the use of its tokens are written through
    // connections of their own.
    mvpda::server::PageDatabase pageWrites(database, &logLine, true);
    mvpda::server::ApiTokenCheck tokens(pages, pageWrites);
    // Where the pages write the files they serve: the label sheet and the CSV downloads.
    const QTemporaryDir pageFiles;
    std::unique_ptr<mvpda::server::HttpServer> http;
    if (options->http) {
        mvpda::server::HttpLimits limits;
        limits.allowPlainApi = options->allowPlainApi;
        // One session store is shared by the sign-in pages and the HTTP server, so a sign-in on
        // the pages holds for every route.
        const auto sessions = std::make_shared<mvpda::server::HttpSessions>(limits);
        mvpda::server::HttpRouter router;
        mvpda::server::AddSignInPages(router, {pages, pageWrites, sessions, limits, &logLine});
        mvpda::server::AddUpdatePages(router, {options->updatePackage, options->updateVersion});
        mvpda::server::AddApiRoutes(router, {pages, pageWrites, &server});
        if (pageFiles.isValid()) {
            mvpda::server::labels::AddLabelSheetPage(router, pages, pageWrites, pageFiles.path(),
                                                     &logLine, database.store);
            mvpda::server::AddStatusPages(
                router, pages, server, pageFiles.path(),
                {{mvpda::server::labels::LabelSheetPath,
                  QStringLiteral("선반 라벨: 새 요청 미리 보기 (PDF)")},
                 {mvpda::server::labels::LabelSheetPath,
                  QStringLiteral("선반 라벨: 새 요청 인쇄하고 인쇄됨으로 표시 (PDF)"), true},
                 {mvpda::server::labels::LabelSheetPath + QStringLiteral("?all=1"),
                  QStringLiteral("선반 라벨: 모든 요청 다시 인쇄 (PDF)")}});
            mvpda::server::AddConsolePages(router, pages, server, pageFiles.path());
            mvpda::server::AddImportPages(
                router, pageWrites, QDir(pageFiles.path()).filePath(QStringLiteral("imports")));
            mvpda::server::AddTakenRoutes(router, pageWrites);
        } else {
            logLine(QStringLiteral("cannot make a temporary folder; no office console"));
        }
        http = std::make_unique<mvpda::server::HttpServer>(std::move(router), &logLine,
                                                           policy.allowed, limits);
        http->setSessions(sessions);
        http->setPublicStatus(options->publicStatus);
        // The check captures tokens by reference. tokens is declared before http, so it outlives
        // the HTTP server that calls the check.
        http->setTokenCheck(
            [&tokens](const QByteArray& token) -> std::optional<mvpda::server::HttpGrant> {
                const std::optional<mvpda::server::ApiToken> known = tokens(token);
                if (!known)
                    return std::nullopt;
                return mvpda::server::HttpGrant{known->name, known->readOnly};
            });
        if (tls)
            http->setTls(*tls);
        if (!http->listen(options->http->address, options->http->port)) {
            const QString problem = QStringLiteral("cannot open the web pages on %1:%2: %3")
                                        .arg(options->http->address.toString())
                                        .arg(options->http->port)
                                        .arg(http->errorString());
            // The default port may be taken by another server on this PC; one asked for must open.
            if (options->httpAskedFor)
                return fail(problem);
            logLine(problem + QStringLiteral("; no web pages (give --http ADDR:PORT)"));
            // Without a listening HTTP server the program runs on for the terminals alone.
            http.reset();
        }
    }
    if (http && options->allowPlainApi)
        logLine(QStringLiteral("API requests over plain HTTP taken from other machines too "
                               "(--allow-plain-api): their tokens cross the network readable"));
    if (http)
        logLine(QStringLiteral("web pages on %1 (office console %1%2, update page %3: %4)")
                    .arg(http->url(), mvpda::server::StatusPagePath, mvpda::server::UpdatePagePath,
                         options->updatePackage.isEmpty()
                             ? QStringLiteral("no update offered")
                             : QStringLiteral("version %1, %2")
                                   .arg(options->updateVersion, options->updatePackage)));
    logLine(options->webPrices.isEmpty()
                ? QStringLiteral("web prices from the server's own price table")
                : QStringLiteral("web prices from %1").arg(options->webPrices.toDisplayString()));
    logLine(QStringLiteral("allowed: %1; at most %2 terminals; idle connections closed after %3 s")
                .arg(policy.allowed.describe())
                .arg(policy.maxConnections)
                .arg(options->idleTimeoutSeconds));
    // The actual address and port are logged, so port 0 shows the port that was taken.
    logLine(QStringLiteral("listening on ") +
            mvpda::server::ListenText(server.address(), server.port()));
    // The event loop serves the terminals and pages; every object above stays alive until it
    // returns.
    return app->exec();
}
