#include "options.h"

#include "demodata.h"

#include <QCommandLineParser>
#include <QStandardPaths>

namespace mvpda::server {

std::optional<ListenAddress> ParseListenAddress(const QString& text) {
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    QString host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    const QHostAddress address(host);
    if (!ok || port > 65535 || address.isNull())
        return std::nullopt;
    return ListenAddress{address, quint16(port)};
}

QString DefaultDatabaseFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/mvpda/mvpda-server.db");
}

namespace {

// The command line the server understands.
struct CommandLine {
    CommandLine();

    QCommandLineParser parser;
    const QCommandLineOption listenOption{
        QStringLiteral("listen"),
        QStringLiteral("Address and port to listen on; port 0 takes any free port "
                       "(default 127.0.0.1:9801)."),
        QStringLiteral("ADDR:PORT"), QStringLiteral("127.0.0.1:9801")};
    const QCommandLineOption dbOption{
        QStringLiteral("db"),
        QStringLiteral("The server's SQLite database file (default %1).")
            .arg(DefaultDatabaseFile()),
        QStringLiteral("FILE"), DefaultDatabaseFile()};
    const QCommandLineOption demoOption{
        QStringLiteral("demo"),
        QStringLiteral("Fill an empty database with the demo data set; a database that holds "
                       "data is left alone.")};
    const QCommandLineOption itemsOption{
        QStringLiteral("items"),
        QStringLiteral("With --demo: make the item master N rows long with generated items "
                       "(at least the demo's own items)."),
        QStringLiteral("N")};
    const QCommandLineOption outOption{
        QStringLiteral("out"),
        QStringLiteral("With export: the folder for the CSV files; with labels: the PDF file."),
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
};

CommandLine::CommandLine() {
    parser.setApplicationDescription(
        QStringLiteral("mvPDA PC server: hands out master data to the terminals, answers their "
                       "look-ups and stores the work they upload."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({listenOption, dbOption, demoOption, itemsOption, outOption, allowOption,
                       maxConnectionsOption, idleOption});
    parser.addPositionalArgument(
        QStringLiteral("command"),
        QStringLiteral("export: write every received upload kind as a CSV file into --out and "
                       "end. labels: write the received barcode print requests as an A4 PDF "
                       "sheet of shelf labels into --out and end."),
        QStringLiteral("[export|labels]"));
}

} // namespace

QString CommandOf(const QStringList& arguments) {
    CommandLine commandLine;
    if (!commandLine.parser.parse(arguments))
        return {};
    return commandLine.parser.positionalArguments().value(0);
}

std::optional<ServerOptions> ReadOptions(const QStringList& arguments, QString& error) {
    CommandLine line;
    QCommandLineParser& parser = line.parser;
    parser.process(arguments);

    ServerOptions options;
    const std::optional<ListenAddress> listen = ParseListenAddress(parser.value(line.listenOption));
    if (!listen) {
        error = QStringLiteral("--listen wants ADDR:PORT, not \"%1\"")
                    .arg(parser.value(line.listenOption));
        return std::nullopt;
    }
    options.listen = *listen;
    options.databaseFile = parser.value(line.dbOption);
    options.demo = parser.isSet(line.demoOption);
    const QStringList commands = parser.positionalArguments();
    if (commands == QStringList{QStringLiteral("export")}) {
        options.exportFolder = parser.value(line.outOption);
        if (options.exportFolder.isEmpty()) {
            error = QStringLiteral("export wants --out DIR");
            return std::nullopt;
        }
    } else if (commands == QStringList{QStringLiteral("labels")}) {
        options.labelsFile = parser.value(line.outOption);
        if (options.labelsFile.isEmpty()) {
            error = QStringLiteral("labels wants --out FILE.pdf");
            return std::nullopt;
        }
    } else if (!commands.isEmpty()) {
        error = QStringLiteral("unknown command \"%1\"").arg(commands.join(u' '));
        return std::nullopt;
    }
    if (parser.isSet(line.allowOption)) {
        options.allowed = ParseAccessList(parser.value(line.allowOption));
        if (!options.allowed) {
            error = QStringLiteral("--allow wants addresses such as 192.168.0.0/24, not \"%1\"")
                        .arg(parser.value(line.allowOption));
            return std::nullopt;
        }
    }
    const auto positive = [&](const QCommandLineOption& option, int& value) {
        bool ok = false;
        value = parser.value(option).toInt(&ok);
        if (ok && value > 0)
            return true;
        error = QStringLiteral("--%1 wants a number above 0, not \"%2\"")
                    .arg(option.names().constFirst(), parser.value(option));
        return false;
    };
    if (!positive(line.maxConnectionsOption, options.maxConnections) ||
        !positive(line.idleOption, options.idleTimeoutSeconds))
        return std::nullopt;
    if (parser.isSet(line.itemsOption)) {
        bool ok = false;
        options.demoItems = parser.value(line.itemsOption).toInt(&ok);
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
    return options;
}

} // namespace mvpda::server
