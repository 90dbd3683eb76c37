/*
 * Turns the server's command line into a ServerOptions value, or into an error message naming the
 * option at fault. One CommandLine object declares every option and the positional command.
 * ReadOptions() lets Qt's parser process the arguments, then validates them in a fixed order
 * through the read helpers, each filling its share of ServerOptions and returning false with error
 * set at the first bad value. The order matters: the listen address comes before the web options,
 * which default the HTTP address to its host, and the database options come before migrate, which
 * needs the store code. CommandOf() only peeks at the command word and validates nothing.
 */
#include "options.h"

#include "server/data/apitokens.h"
#include "server/data/consoleusers.h"
#include "server/demo/demodata.h"
#include "server/web/updatepage.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QStandardPaths>

namespace mvpda::server {

// Splits at the last colon, so a bracketed IPv6 address keeps its own colons: "[::1]:9801" gives
// host ::1 and port 9801. The host must parse as a literal address, since QHostAddress resolves no
// names, and the port must be 0 to 65535. Port 0 is accepted; per --listen's help it takes any
// free port.
std::optional<ListenAddress> ParseListenAddress(const QString& text) {
    const qsizetype colon = text.lastIndexOf(u':');
    // No colon (-1), or a colon first as in ":9801", leaves no host.
    if (colon <= 0)
        return std::nullopt;
    QString host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    // An empty or non-numeric port fails toUInt, which sets ok to false.
    const uint port = text.mid(colon + 1).toUInt(&ok);
    const QHostAddress address(host);
    if (!ok || port > 65535 || address.isNull())
        return std::nullopt;
    return ListenAddress{address, quint16(port)};
}

// A fixed file under the user's generic data folder. It serves both as --db's default and inside
// that option's help text, so the two show the same path.
QString DefaultDatabaseFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/mvpda/mvpda-server.db");
}

namespace {

// The command line the server understands.
struct CommandLine {
    // Runs after every member is initialised, so each option below exists when it is added to the
    // parser.
    CommandLine();

    // Its values are read back through the option members below, each of which must also be added
    // to it in the constructor.
    QCommandLineParser parser;
    // Options given a fourth argument carry a default: value() returns it when the option is
    // absent, while isSet() stays false.
    const QCommandLineOption listenOption{
        QStringLiteral("listen"),
        QStringLiteral("Address and port to listen on; port 0 takes any free port "
                       "(default 127.0.0.1:9801)."),
        QStringLiteral("ADDR:PORT"), QStringLiteral("127.0.0.1:9801")};
    const QCommandLineOption dbOption{
        QStringLiteral("db"),
        QStringLiteral("The server's database: an SQLite file (default %1), or a PostgreSQL "
                       "database that several stores' servers share, as "
                       "postgresql://USER@HOST:PORT/DATABASE?sslmode=require (the password from "
                       "PGPASSWORD or ~/.pgpass).")
            .arg(DefaultDatabaseFile()),
        QStringLiteral("FILE|URL"), DefaultDatabaseFile()};
    // No default, so an absent --store leaves the store code empty, which migrate and --masters
    // store both refuse.
    const QCommandLineOption storeOption{
        QStringLiteral("store"),
        QStringLiteral("This server's store code (1 to 16 letters or digits), carried by every "
                       "upload row it stores; each store's servers on a shared database need "
                       "their own."),
        QStringLiteral("CODE")};
    const QCommandLineOption mastersOption{
        QStringLiteral("masters"),
        QStringLiteral("On PostgreSQL: \"shared\" (default), one set of masters for all stores, "
                       "or \"store\", this store's own masters in the schema store_<code>."),
        QStringLiteral("shared|store"), QStringLiteral("shared")};
    const QCommandLineOption fromOption{
        QStringLiteral("from"),
        QStringLiteral("With migrate: the store's SQLite database file to copy."),
        QStringLiteral("FILE")};
    const QCommandLineOption toOption{
        QStringLiteral("to"),
        QStringLiteral("With migrate: the PostgreSQL database to copy into (postgresql://…)."),
        QStringLiteral("URL")};
    const QCommandLineOption tableOption{
        QStringLiteral("table"),
        QStringLiteral("With import: the master to fill, as the terminals name it (mm_items, "
                       "mm_com, mm_cust, ds_id_mst, …)."),
        QStringLiteral("TABLE")};
    const QCommandLineOption modeOption{
        QStringLiteral("mode"),
        QStringLiteral("With import: \"merge\" (default), rows added or updated by their key and "
                       "the others kept, or \"replace\", the table becomes the file."),
        QStringLiteral("merge|replace"), QStringLiteral("merge")};
    // Options built without a value name are plain switches, read only through isSet().
    const QCommandLineOption dryRunOption{
        QStringLiteral("dry-run"),
        QStringLiteral("With import: check the file and report what it would do; store nothing.")};
    const QCommandLineOption encodingOption{
        QStringLiteral("encoding"),
        QStringLiteral("With import: the file's encoding, utf-8 or cp949 (default: told from the "
                       "file)."),
        QStringLiteral("utf-8|cp949")};
    const QCommandLineOption allOption{
        QStringLiteral("all"),
        QStringLiteral("With labels: every request received, also those printed before (default: "
                       "the requests since the last sheet).")};
    const QCommandLineOption sheetOption{
        QStringLiteral("sheet"),
        QStringLiteral("With import of an .xlsx workbook: the sheet to read (default: the "
                       "first)."),
        QStringLiteral("NAME")};
    const QCommandLineOption demoOption{
        QStringLiteral("demo"),
        QStringLiteral("Fill an empty database with the demo data set; a database that holds "
                       "data is left alone.")};
    const QCommandLineOption demoDayOption{
        QStringLiteral("demo-day"),
        QStringLiteral("With --demo: add a working day of three demo terminals (purchases, stock "
                       "counts, print requests, a promotion, shipments, carcass stock) to an "
                       "empty database, for trying the office console.")};
    const QCommandLineOption itemsOption{
        QStringLiteral("items"),
        QStringLiteral("With --demo: make the item master N rows long with generated items "
                       "(at least the demo's own items)."),
        QStringLiteral("N")};
    const QCommandLineOption outOption{
        QStringLiteral("out"),
        QStringLiteral(
            "With export: the folder for the CSV and Excel files; with labels: the PDF file; "
            "with backup: the copy of the database (a new file)."),
        QStringLiteral("DIR|FILE")};
    const QCommandLineOption allowOption{
        QStringLiteral("allow"),
        QStringLiteral("Addresses whose terminals may connect, as ADDR/PREFIX or ADDR, separated "
                       "by commas (default: loopback and the private networks of the interfaces "
                       "the server listens on)."),
        QStringLiteral("RANGES")};
    const QCommandLineOption maxConnectionsOption{
        QStringLiteral("max-connections"),
        QStringLiteral("Terminals served at once; more are turned away (default 64)."),
        QStringLiteral("N"), QStringLiteral("64")};
    const QCommandLineOption idleOption{
        QStringLiteral("idle-timeout"),
        QStringLiteral("Close a connection that sends nothing for this many seconds (default "
                       "900)."),
        QStringLiteral("SECONDS"), QStringLiteral("900")};
    const QCommandLineOption webPricesOption{
        QStringLiteral("web-prices"),
        QStringLiteral("The web price service (http:// or https://) the terminals' price "
                       "look-ups go to; without it they are answered from the server's own "
                       "price table."),
        QStringLiteral("URL")};
    // Left without a default so readWebOptions can tell an absent --http, which follows --listen's
    // host, from an explicit one.
    const QCommandLineOption httpOption{
        QStringLiteral("http"),
        QStringLiteral("Address and port of the server's own web pages (the update page "
                       "/mivo/pda.html), or \"off\" (default: the --listen host, port %1).")
            .arg(DefaultHttpPort),
        QStringLiteral("ADDR:PORT|off")};
    const QCommandLineOption updatePackageOption{
        QStringLiteral("update-package"),
        QStringLiteral("The terminal program package the update page offers; its version is "
                       "read from the file name (mvpda-1.4.2.cab) unless --update-version "
                       "gives it."),
        QStringLiteral("FILE")};
    const QCommandLineOption updateVersionOption{
        QStringLiteral("update-version"),
        QStringLiteral("With --update-package: the version it holds."), QStringLiteral("VERSION")};
    const QCommandLineOption tlsCertificateOption{
        QStringLiteral("tls-cert"),
        QStringLiteral("With --tls-key: serve the web pages and the API over HTTPS with this "
                       "certificate (PEM)."),
        QStringLiteral("FILE")};
    const QCommandLineOption tlsKeyOption{
        QStringLiteral("tls-key"),
        QStringLiteral("With --tls-cert: the certificate's private key (PEM, without a "
                       "passphrase)."),
        QStringLiteral("FILE")};
    const QCommandLineOption allowPlainApiOption{
        QStringLiteral("allow-plain-api"),
        QStringLiteral("Take API requests over plain HTTP from other machines too (without it, "
                       "only from this PC; use HTTPS instead).")};
    const QCommandLineOption publicStatusOption{
        QStringLiteral("public-status"),
        QStringLiteral("Show the office console's front page (today's work, read only) to the "
                       "--allow addresses without signing in; every other page still needs it.")};
    const QCommandLineOption readOnlyOption{
        QStringLiteral("read-only"), QStringLiteral("With token add: the token may only read.")};
};

CommandLine::CommandLine() {
    parser.setApplicationDescription(
        QStringLiteral("mvPDA PC server: hands out master data to the terminals, answers their "
                       "look-ups and stores the work they upload."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Every option member must be listed here. The parser recognises only these, and process()
    // rejects any other name on the command line.
    parser.addOptions({listenOption,
                       dbOption,
                       storeOption,
                       mastersOption,
                       fromOption,
                       toOption,
                       tableOption,
                       modeOption,
                       dryRunOption,
                       encodingOption,
                       sheetOption,
                       demoOption,
                       demoDayOption,
                       itemsOption,
                       outOption,
                       allowOption,
                       maxConnectionsOption,
                       idleOption,
                       webPricesOption,
                       httpOption,
                       updatePackageOption,
                       updateVersionOption,
                       tlsCertificateOption,
                       tlsKeyOption,
                       allowPlainApiOption,
                       readOnlyOption,
                       allOption,
                       publicStatusOption});
    // Only documents the commands for --help. The parser accepts any positional words, and
    // ReadOptions checks them.
    parser.addPositionalArgument(
        QStringLiteral("command"),
        QStringLiteral(
            "export: write every received upload kind as a CSV file and an Excel "
            "workbook (.xlsx) into --out and end. labels: write the barcode print "
            "requests received since the last sheet (--all: every one) as an A4 PDF "
            "sheet of shelf labels into --out, mark them printed and end. backup: copy "
            "the database "
            "into the new file --out, also while a server runs on it, and end. "
            "migrate: copy the store's SQLite database --from into the PostgreSQL "
            "database --to, under --store; running it again adds nothing. "
            "import FILE: put an office's CSV file or .xlsx workbook into the master "
            "--table (all rows or none) and end. token add NAME [--read-only]: make an API token, "
            "print it once and end; token list: show the tokens; token revoke NAME: "
            "remove one. user add NAME: a user of the office console (the password asked twice "
            "on a terminal, else read from the first line of standard input; with --store on "
            "PostgreSQL the user sees that store only); user list, user remove NAME, "
            "user password NAME."),
        QStringLiteral("[export|labels|backup|migrate|import FILE|token add|list|revoke [NAME]|"
                       "user add|list|remove|password [NAME]]"));
}

// Resolves --db, which always has a value through its default, into a location, and for SQLite
// alone into a file path, then checks --store and --masters. Must run before readMigrateOptions,
// which relies on the store code set here.
bool readDatabaseOptions(const CommandLine& line, ServerOptions& options, QString& error) {
    const QCommandLineParser& parser = line.parser;
    const std::optional<DatabaseLocation> location =
        DatabaseLocation::Parse(parser.value(line.dbOption), error);
    if (!location) {
        // DatabaseLocation::Parse writes its own reason into error, and the option's name is put
        // in front of it.
        error = QStringLiteral("--db: ") + error;
        return false;
    }
    options.database.location = *location;
    // databaseFile stays empty for PostgreSQL, and the backup command checks exactly this to
    // refuse such a database.
    if (location->engine == Engine::Sqlite)
        options.databaseFile = location->file;
    if (parser.isSet(line.storeOption)) {
        options.database.store = parser.value(line.storeOption);
        if (!IsStoreCode(options.database.store)) {
            error = QStringLiteral("--store wants 1 to 16 letters or digits, not \"%1\"")
                        .arg(options.database.store);
            return false;
        }
    }
    const QString masters = parser.value(line.mastersOption);
    if (masters != QStringLiteral("shared") && masters != QStringLiteral("store")) {
        error = QStringLiteral("--masters wants shared or store, not \"%1\"").arg(masters);
        return false;
    }
    options.database.storeMasters = masters == QStringLiteral("store");
    // A store's own masters live in a per-store schema, so they need both PostgreSQL and a store
    // code. --masters store with an SQLite --db, or without --store, is refused.
    if (options.database.storeMasters &&
        (location->engine != Engine::Postgres || options.database.store.isEmpty())) {
        error = QStringLiteral("--masters store goes with a PostgreSQL --db and --store");
        return false;
    }
    return true;
}

// Checks that --from names a file rather than a URL, that --to parses as PostgreSQL and that
// --store was given, then makes --to the database the command works on. --from is only stored
// here; whether it really is an SQLite file is not checked.
bool readMigrateOptions(const CommandLine& line, ServerOptions& options, QString& error) {
    const QCommandLineParser& parser = line.parser;
    options.migrateFrom = parser.value(line.fromOption);
    const std::optional<DatabaseLocation> target =
        DatabaseLocation::Parse(parser.value(line.toOption), error);
    if (options.migrateFrom.isEmpty() || !target || target->engine != Engine::Postgres ||
        options.database.store.isEmpty() || DatabaseLocation::IsUrl(options.migrateFrom)) {
        // Parse's own reason is appended only when --to was given and failed to parse. An absent
        // --to, or a parsed --to with another part missing, gives the bare message: --from a.db
        // with no --to, for example.
        error = QStringLiteral("migrate wants --from FILE (an SQLite database), --to "
                               "postgresql://USER@HOST:PORT/DATABASE and --store CODE") +
                (target || parser.value(line.toOption).isEmpty() ? QString()
                                                                 : QStringLiteral(": ") + error);
        return false;
    }
    options.database.location = *target;
    // With a PostgreSQL target there is no SQLite file, so any databaseFile left from --db is
    // dropped.
    options.databaseFile.clear();
    return true;
}

// Builds the import request from the command's FILE word and the import options; the file itself
// is not opened here.
bool readImportOptions(const CommandLine& line, const QString& file, ServerOptions& options,
                       QString& error) {
    const QCommandLineParser& parser = line.parser;
    ImportRequest request;
    request.file = file;
    request.table = parser.value(line.tableOption);
    if (request.table.isEmpty()) {
        error = QStringLiteral("import wants --table TABLE and a file");
        return false;
    }
    const QString mode = parser.value(line.modeOption);
    if (mode != QStringLiteral("merge") && mode != QStringLiteral("replace")) {
        error = QStringLiteral("--mode wants merge or replace, not \"%1\"").arg(mode);
        return false;
    }
    request.mode = mode == QStringLiteral("replace") ? ImportMode::Replace : ImportMode::Merge;
    request.dryRun = parser.isSet(line.dryRunOption);
    // Without --encoding the request keeps its default, and per the option's help the encoding is
    // then told from the file. The value is lowercased first, so UTF8 and EUC-KR are accepted too.
    if (parser.isSet(line.encodingOption)) {
        const QString encoding = parser.value(line.encodingOption).toLower();
        if (encoding == QStringLiteral("utf-8") || encoding == QStringLiteral("utf8"))
            request.encoding = TextEncoding::Utf8;
        else if (encoding == QStringLiteral("cp949") || encoding == QStringLiteral("euc-kr"))
            request.encoding = TextEncoding::Cp949;
        else {
            error = QStringLiteral("--encoding wants utf-8 or cp949, not \"%1\"").arg(encoding);
            return false;
        }
    }
    // Empty when --sheet is absent.
    request.sheet = parser.value(line.sheetOption);
    options.import = request;
    return true;
}

// commands[0] is "token", and value() yields an empty string past the end, so a missing action or
// name simply fails the size checks. Only add validates the name. --read-only is recorded for any
// action, and ReadOptions later rejects it unless the action is add.
bool readTokenCommand(const CommandLine& line, const QStringList& commands, ServerOptions& options,
                      QString& error) {
    TokenCommand command;
    const QString action = commands.value(1);
    command.name = commands.value(2);
    command.readOnly = line.parser.isSet(line.readOnlyOption);
    // Sizes must match exactly, so "token add" with no name, or "token list x", falls through to
    // the usage error.
    if (action == QStringLiteral("add") && commands.size() == 3) {
        command.action = TokenCommand::Action::Add;
        if (!IsApiTokenName(command.name)) {
            error = QStringLiteral("a token's name is 1 to 64 letters, digits, \"-\", \"_\" or "
                                   "\".\", not \"%1\"")
                        .arg(command.name);
            return false;
        }
    } else if (action == QStringLiteral("list") && commands.size() == 2) {
        command.action = TokenCommand::Action::List;
    } else if (action == QStringLiteral("revoke") && commands.size() == 3) {
        command.action = TokenCommand::Action::Revoke;
    } else {
        error = QStringLiteral("token wants add NAME [--read-only], list or revoke NAME");
        return false;
    }
    options.token = command;
    return true;
}

// Same shape as readTokenCommand: exact word counts pick the action, and only a name being added
// is checked for its form, so remove and password take any name.
bool readUserCommand(const QStringList& commands, ServerOptions& options, QString& error) {
    UserCommand command;
    const QString action = commands.value(1);
    command.name = commands.value(2);
    const bool named = commands.size() == 3;
    if (action == QStringLiteral("add") && named)
        command.action = UserCommand::Action::Add;
    else if (action == QStringLiteral("list") && commands.size() == 2)
        command.action = UserCommand::Action::List;
    else if (action == QStringLiteral("remove") && named)
        command.action = UserCommand::Action::Remove;
    else if (action == QStringLiteral("password") && named)
        command.action = UserCommand::Action::Password;
    else {
        error = QStringLiteral("user wants add NAME, list, remove NAME or password NAME");
        return false;
    }
    if (command.action == UserCommand::Action::Add && !IsConsoleUserName(command.name)) {
        error = QStringLiteral("a user's name is 1 to 64 letters, digits, \"-\", \"_\" or "
                               "\".\", not \"%1\"")
                    .arg(command.name);
        return false;
    }
    options.user = command;
    return true;
}

// Only checks that the certificate and key come as a pair. The files are neither read nor checked
// for existence here, and both paths stay empty when neither option is given.
bool readTlsOptions(const CommandLine& line, ServerOptions& options, QString& error) {
    const QCommandLineParser& parser = line.parser;
    options.allowPlainApi = parser.isSet(line.allowPlainApiOption);
    options.publicStatus = parser.isSet(line.publicStatusOption);
    if (parser.isSet(line.tlsCertificateOption) != parser.isSet(line.tlsKeyOption)) {
        error = QStringLiteral("--tls-cert and --tls-key go together");
        return false;
    }
    options.tlsCertificate = parser.value(line.tlsCertificateOption);
    options.tlsKey = parser.value(line.tlsKeyOption);
    return true;
}

// Checks the web price service, the server's own HTTP address and the update package. Must run
// after options.listen is set, since an absent --http takes its host.
bool readWebOptions(const CommandLine& line, ServerOptions& options, QString& error) {
    const QCommandLineParser& parser = line.parser;
    if (parser.isSet(line.webPricesOption)) {
        // StrictMode makes a malformed URL invalid instead of repairing it. A URL with no host,
        // which can still be valid, is refused as well.
        options.webPrices = QUrl(parser.value(line.webPricesOption), QUrl::StrictMode);
        const QString scheme = options.webPrices.scheme();
        if (!options.webPrices.isValid() || options.webPrices.host().isEmpty() ||
            (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))) {
            error = QStringLiteral("--web-prices wants an http:// or https:// address, not \"%1\"")
                        .arg(parser.value(line.webPricesOption));
            return false;
        }
        // A user name alone in the URL is allowed; only a password is refused.
        if (!options.webPrices.password().isEmpty()) {
            error = QStringLiteral("--web-prices carries a password, which every user of this "
                                   "PC could read in the process list; refused");
            return false;
        }
    }
    options.httpAskedFor = parser.isSet(line.httpOption);
    if (!options.httpAskedFor) {
        options.http = ListenAddress{options.listen.address, DefaultHttpPort};
    } else if (parser.value(line.httpOption) != QStringLiteral("off")) {
        options.http = ParseListenAddress(parser.value(line.httpOption));
        if (!options.http) {
            error = QStringLiteral("--http wants ADDR:PORT or off, not \"%1\"")
                        .arg(parser.value(line.httpOption));
            return false;
        }
    }
    // Without a package nothing more is read, but a lone --update-version is still an error.
    if (!parser.isSet(line.updatePackageOption)) {
        if (parser.isSet(line.updateVersionOption)) {
            error = QStringLiteral("--update-version goes with --update-package");
            return false;
        }
        return true;
    }
    const QFileInfo package(parser.value(line.updatePackageOption));
    if (!package.isFile() || !package.isReadable()) {
        error = QStringLiteral("--update-package: cannot read the file %1").arg(package.filePath());
        return false;
    }
    // A package whose name, put under /mivo/, equals UpdatePagePath would collide with the update
    // page's own path, so it is refused.
    if (QStringLiteral("/mivo/") + package.fileName() == UpdatePagePath) {
        error = QStringLiteral("--update-package: the package cannot be named %1")
                    .arg(package.fileName());
        return false;
    }
    // Stored as an absolute path, so it stays valid whatever the working directory later becomes.
    options.updatePackage = package.absoluteFilePath();
    options.updateVersion = parser.isSet(line.updateVersionOption)
                                ? parser.value(line.updateVersionOption).trimmed()
                                : VersionInFileName(package.fileName());
    // An explicit --update-version that is only blanks trims to empty and is refused like a file
    // name with no version.
    if (options.updateVersion.isEmpty()) {
        error = QStringLiteral("--update-package: the file name %1 names no version (as "
                               "mvpda-1.4.2.cab); give it with --update-version")
                    .arg(package.fileName());
        return false;
    }
    return true;
}

} // namespace

// Uses parse() rather than process(), so unknown options or --help neither print anything nor end
// the program. It returns an empty string when parsing fails or no command is given, and validates
// nothing.
QString CommandOf(const QStringList& arguments) {
    CommandLine commandLine;
    if (!commandLine.parser.parse(arguments))
        return {};
    return commandLine.parser.positionalArguments().value(0);
}

// Validates in a fixed order and stops at the first error, leaving the message in error. process()
// handles --help, --version and unknown options itself, ending the program before any check below.
std::optional<ServerOptions> ReadOptions(const QStringList& arguments, QString& error) {
    CommandLine line;
    QCommandLineParser& parser = line.parser;
    parser.process(arguments);

    ServerOptions options;
    // --listen always has a value through its default, so only a malformed one fails.
    const std::optional<ListenAddress> listen = ParseListenAddress(parser.value(line.listenOption));
    if (!listen) {
        error = QStringLiteral("--listen wants ADDR:PORT, not \"%1\"")
                    .arg(parser.value(line.listenOption));
        return std::nullopt;
    }
    options.listen = *listen;
    if (!readDatabaseOptions(line, options, error))
        return std::nullopt;
    options.demo = parser.isSet(line.demoOption);
    options.demoDay = parser.isSet(line.demoDayOption);
    if (options.demoDay && !options.demo) {
        error = QStringLiteral("--demo-day goes with --demo");
        return std::nullopt;
    }
    const QStringList commands = parser.positionalArguments();
    // Commands are matched as whole word lists, so extra words make a command unknown: "export
    // now" fails as unknown command "export now".
    if (commands == QStringList{QStringLiteral("export")}) {
        options.exportFolder = parser.value(line.outOption);
        if (options.exportFolder.isEmpty()) {
            error = QStringLiteral("export wants --out DIR");
            return std::nullopt;
        }
    } else if (commands == QStringList{QStringLiteral("labels")}) {
        options.labelsFile = parser.value(line.outOption);
        options.allLabels = parser.isSet(line.allOption);
        if (options.labelsFile.isEmpty()) {
            error = QStringLiteral("labels wants --out FILE.pdf");
            return std::nullopt;
        }
    } else if (commands == QStringList{QStringLiteral("backup")}) {
        options.backupFile = parser.value(line.outOption);
        // Backup needs --db given explicitly and naming an SQLite file. The default path fills
        // databaseFile but is still refused, because isSet() is false for a default.
        if (options.backupFile.isEmpty() || !parser.isSet(line.dbOption) ||
            options.databaseFile.isEmpty()) {
            error = QStringLiteral("backup wants --db FILE and --out FILE (a PostgreSQL "
                                   "database is backed up with pg_dump)");
            return std::nullopt;
        }
    } else if (commands == QStringList{QStringLiteral("migrate")}) {
        if (!readMigrateOptions(line, options, error))
            return std::nullopt;
    } else if (commands.size() == 2 && commands.first() == QStringLiteral("import")) {
        if (!readImportOptions(line, commands.last(), options, error))
            return std::nullopt;
    } else if (commands.value(0) == QStringLiteral("import")) {
        error = QStringLiteral("import wants one file: import --table TABLE FILE");
        return std::nullopt;
    } else if (commands.value(0) == QStringLiteral("token")) {
        if (!readTokenCommand(line, commands, options, error))
            return std::nullopt;
    } else if (commands.value(0) == QStringLiteral("user")) {
        if (!readUserCommand(commands, options, error))
            return std::nullopt;
    } else if (!commands.isEmpty()) {
        error = QStringLiteral("unknown command \"%1\"").arg(commands.join(u' '));
        return std::nullopt;
    }
    // Without --allow, options.allowed keeps what ServerOptions holds; per the help text the
    // ranges then come from the listening interfaces.
    if (parser.isSet(line.allowOption)) {
        options.allowed = ParseAccessList(parser.value(line.allowOption));
        if (!options.allowed) {
            error = QStringLiteral("--allow wants addresses such as 192.168.0.0/24, not \"%1\"")
                        .arg(parser.value(line.allowOption));
            return std::nullopt;
        }
    }
    // Parses an integer option that must be above 0, writing the value even on failure, and names
    // the option by its first name in the error. Example: --idle-timeout 0 gives --idle-timeout
    // wants a number above 0, not "0".
    const auto positive = [&](const QCommandLineOption& option, int& value) {
        bool ok = false;
        value = parser.value(option).toInt(&ok);
        if (ok && value > 0)
            return true;
        error = QStringLiteral("--%1 wants a number above 0, not \"%2\"")
                    .arg(option.names().constFirst(), parser.value(option));
        return false;
    };
    // Both options have defaults (64 and 900), so they are always parsed, and only explicit bad
    // values fail.
    if (!positive(line.maxConnectionsOption, options.maxConnections) ||
        !positive(line.idleOption, options.idleTimeoutSeconds))
        return std::nullopt;
    if (parser.isSet(line.itemsOption)) {
        bool ok = false;
        options.demoItems = parser.value(line.itemsOption).toInt(&ok);
        // 0 is accepted here. The range is checked before the --demo requirement, so a bad number
        // is reported first.
        if (!ok || options.demoItems < 0 || options.demoItems > MaxDemoItems) {
            error = QStringLiteral("--items wants a number of rows up to %1, not \"%2\"")
                        .arg(MaxDemoItems)
                        .arg(parser.value(line.itemsOption));
            return std::nullopt;
        }
        if (!options.demo) {
            error = QStringLiteral("--items goes with --demo");
            return std::nullopt;
        }
    }
    // readWebOptions relies on options.listen, which is set above.
    if (!readWebOptions(line, options, error) || !readTlsOptions(line, options, error))
        return std::nullopt;
    // Checked last, after options.token is filled: --read-only without a token command, or with
    // token list or revoke, is refused.
    if (parser.isSet(line.readOnlyOption) &&
        (!options.token || options.token->action != TokenCommand::Action::Add)) {
        error = QStringLiteral("--read-only goes with token add");
        return std::nullopt;
    }
    return options;
}

} // namespace mvpda::server
