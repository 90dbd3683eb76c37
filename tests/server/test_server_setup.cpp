/*
 * Covers the server's start-up side: parsing listen addresses and command-line options, the
 * default access list, noticing a read-only database, migrating older upload tables so they carry
 * store and terminal, and the demo data loader. Each option test builds an argument list with a
 * program name first and calls ReadOptions, which returns no value and fills the error text when
 * it refuses. The tests check that validity and an empty error go together. Database tests get a
 * fresh ServerFixture through init and cleanup. The demo tests cross-check the generated slips and
 * example codes against the master tables the loader wrote.
 */
#include "serverfixture.h"

#include "core/text.h"
#include "meat/base/gs1.h"
#include "meat/base/slip.h"
#include "server/data/schema.h"
#include "server/demo/demodata.h"
#include "server/options.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace mvpda;
using namespace Qt::StringLiterals;

class TestServerSetup : public QObject {
    Q_OBJECT
    std::unique_ptr<ServerFixture> server;

    // Runs a query with one bound value on the fixture's shared QySelect and returns the first
    // column of the first row. It returns an empty string when the query fails or finds no row, so
    // an empty result cannot tell a missing row from an empty value.
    QString scalar(const QString& statement, const QString& value) {
        if (!server->db().OpenQuery(server->db().QySelect, statement, {value}) ||
            !server->db().QySelect.next())
            return {};
        return server->db().QySelect.value(0).toString();
    }

private Q_SLOTS:
    // Every test function gets its own fixture, destroyed in cleanup, so rows written by one test
    // never reach the next.
    void init() { server = std::make_unique<ServerFixture>(); }
    void cleanup() { server.reset(); }

    void listenAddress_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::newRow("default") << "127.0.0.1:9801" << true << "127.0.0.1" << 9801;
        // Port 0 is accepted as given. An IPv6 address must be bracketed so that its colons are
        // not read as the port separator.
        QTest::newRow("any free port") << "0.0.0.0:0" << true << "0.0.0.0" << 0;
        QTest::newRow("IPv6 in brackets") << "[::1]:9801" << true << "::1" << 9801;
        // A port is required, must be numeric and must fit 0..65535, so 65536 is refused. The host
        // must be a literal address, so a host name is refused too.
        QTest::newRow("no port") << "127.0.0.1" << false << "" << 0;
        QTest::newRow("port too large") << "127.0.0.1:65536" << false << "" << 0;
        QTest::newRow("port not a number") << "127.0.0.1:http" << false << "" << 0;
        QTest::newRow("not an address") << "server:9801" << false << "" << 0;
    }
    void listenAddress() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, address);
        QFETCH(int, port);
        const auto listen = server::ParseListenAddress(text);
        QCOMPARE(listen.has_value(), valid);
        if (valid) {
            QCOMPARE(listen->address.toString(), address);
            QCOMPARE(int(listen->port), port);
        }
    }

    void itemsOptionNeedsDemoAndANumber_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("items");
        // --items is accepted only together with --demo and must be a number no larger than the
        // codes available. 100000 fits, but 1000000 is more items than codes and is refused.
        QTest::newRow("demo with items")
            << QStringList{u"--demo"_s, u"--items"_s, u"100000"_s} << true << 100000;
        QTest::newRow("items without demo") << QStringList{u"--items"_s, u"10"_s} << false << 0;
        QTest::newRow("more items than codes")
            << QStringList{u"--demo"_s, u"--items"_s, u"1000000"_s} << false << 0;
        QTest::newRow("items not a number")
            << QStringList{u"--demo"_s, u"--items"_s, u"many"_s} << false << 0;
    }
    void itemsOptionNeedsDemoAndANumber() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QFETCH(int, items);
        QString error;
        const auto options = server::ReadOptions(QStringList{u"mvpda-server"_s} + arguments, error);
        QCOMPARE(options.has_value(), valid);
        // The error text must be empty exactly when options come back.
        QCOMPARE(error.isEmpty(), valid);
        if (valid)
            QCOMPARE(options->demoItems, items);
    }

    void databaseAndStoreOptions_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("database"); // as the log names it
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("masterSchema");
        QTest::newRow("a store's file") << QStringList{u"--db"_s, u"/tmp/s.db"_s} << true
                                        << u"/tmp/s.db"_s << QString() << QString();
        // A postgresql URL selects a central database, and --store names the store. When the URL
        // gives no port, describe() adds 5432, as in the next row.
        QTest::newRow("central, shared masters")
            << QStringList{u"--db"_s, u"postgresql://mvpda@db:5432/chain"_s, u"--store"_s,
                           u"0001"_s}
            << true << u"postgresql://mvpda@db:5432/chain"_s << u"0001"_s << QString();
        // --masters store gives the store its own master schema, named store_ plus the store code
        // in lower case, so Gn01 becomes store_gn01. It needs a store code and a central database;
        // the next two rows refuse a missing store and a file.
        QTest::newRow("central, the store's own masters")
            << QStringList{u"--db"_s,      u"postgresql://mvpda@db/chain"_s,
                           u"--store"_s,   u"Gn01"_s,
                           u"--masters"_s, u"store"_s}
            << true << u"postgresql://mvpda@db:5432/chain"_s << u"Gn01"_s << u"store_gn01"_s;
        QTest::newRow("own masters without a store")
            << QStringList{u"--db"_s, u"postgresql://mvpda@db/chain"_s, u"--masters"_s, u"store"_s}
            << false << QString() << QString() << QString();
        QTest::newRow("own masters on a file")
            << QStringList{u"--store"_s, u"0001"_s, u"--masters"_s, u"store"_s} << false
            << QString() << QString() << QString();
        QTest::newRow("masters neither") << QStringList{u"--masters"_s, u"mine"_s} << false
                                         << QString() << QString() << QString();
        // A store code is refused when it holds a quote or ends in a newline. The code is part of
        // the master schema name, as the store_gn01 row shows.
        QTest::newRow("store code with a quote") << QStringList{u"--store"_s, u"01'; drop"_s}
                                                 << false << QString() << QString() << QString();
        QTest::newRow("store code with a trailing newline")
            << QStringList{u"--store"_s, u"S1\n"_s} << false << QString() << QString() << QString();
        // A password written into the database URL is refused, and the test function also checks
        // that the error text does not repeat it.
        QTest::newRow("password on the command line")
            << QStringList{u"--db"_s, u"postgresql://mvpda:pw@db/chain"_s} << false << QString()
            << QString() << QString();
        // migrate takes a --from file and a --to central URL and needs --store. Its target is
        // described the same way as --db, so the default port is added here too.
        QTest::newRow("migrate") << QStringList{u"migrate"_s,
                                                u"--from"_s,
                                                u"/tmp/s.db"_s,
                                                u"--to"_s,
                                                u"postgresql://mvpda@db/chain"_s,
                                                u"--store"_s,
                                                u"0001"_s}
                                 << true << u"postgresql://mvpda@db:5432/chain"_s << u"0001"_s
                                 << QString();
        QTest::newRow("migrate without a store")
            << QStringList{u"migrate"_s, u"--from"_s, u"/tmp/s.db"_s, u"--to"_s,
                           u"postgresql://mvpda@db/chain"_s}
            << false << QString() << QString() << QString();
        // A file as the migrate target is refused, and so is backup when its --db is a central
        // database.
        QTest::newRow("migrate into a file")
            << QStringList{u"migrate"_s,   u"--from"_s,  u"/tmp/s.db"_s, u"--to"_s,
                           u"/tmp/t.db"_s, u"--store"_s, u"0001"_s}
            << false << QString() << QString() << QString();
        QTest::newRow("backup of a central database")
            << QStringList{u"backup"_s, u"--db"_s, u"postgresql://mvpda@db/chain"_s, u"--out"_s,
                           u"/tmp/b.db"_s}
            << false << QString() << QString() << QString();
    }
    void databaseAndStoreOptions() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QFETCH(QString, database);
        QFETCH(QString, store);
        QFETCH(QString, masterSchema);
        QString error;
        const auto options = server::ReadOptions(QStringList{u"mvpda-server"_s} + arguments, error);
        QCOMPARE(options.has_value(), valid);
        QCOMPARE(error.isEmpty(), valid);
        // Holds for every row: no error message may contain the password text from the URL.
        QVERIFY2(!error.contains(u"pw"_s), qPrintable(error));
        if (!valid)
            return;
        QCOMPARE(options->database.location.describe(), database);
        QCOMPARE(options->database.store, store);
        // masterSchema() is empty unless the store's own masters were asked for.
        QCOMPARE(options->database.masterSchema(), masterSchema);
    }

    void importOptions_data() {
        QTest::addColumn<QStringList>("arguments");
        // table, file, mode, dry run, encoding, sheet; or "refused"
        QTest::addColumn<QString>("request");
        const QString refused = u"refused"_s;
        // Without --mode the request merges, and without --encoding the encoding stays unset,
        // shown as '-'.
        QTest::newRow("merge, encoding told from the file")
            << QStringList{u"import"_s, u"--table"_s, u"mm_items"_s, u"items.csv"_s}
            << u"mm_items items.csv merge - - -"_s;
        QTest::newRow("replace, dry run, CP949")
            << QStringList{u"import"_s,     u"--table"_s, u"mm_cust"_s,
                           u"--mode"_s,     u"replace"_s, u"--dry-run"_s,
                           u"--encoding"_s, u"CP949"_s,   u"회원.csv"_s}
            << u"mm_cust 회원.csv replace dry cp949 -"_s;
        QTest::newRow("a workbook's sheet")
            << QStringList{u"import"_s,  u"--table"_s, u"mm_items"_s,
                           u"--sheet"_s, u"단가표"_s,  u"단가.xlsx"_s}
            << u"mm_items 단가.xlsx merge - - 단가표"_s;
        // A request needs --table and exactly one file. --mode must be merge or replace, and
        // --encoding one of the two known encodings, so latin1 is refused.
        QTest::newRow("no table") << QStringList{u"import"_s, u"items.csv"_s} << refused;
        QTest::newRow("no file") << QStringList{u"import"_s, u"--table"_s, u"mm_items"_s}
                                 << refused;
        QTest::newRow("two files")
            << QStringList{u"import"_s, u"--table"_s, u"mm_items"_s, u"a.csv"_s, u"b.csv"_s}
            << refused;
        QTest::newRow("mode neither") << QStringList{u"import"_s, u"--table"_s, u"mm_items"_s,
                                                     u"--mode"_s, u"add"_s,     u"a.csv"_s}
                                      << refused;
        QTest::newRow("unknown encoding")
            << QStringList{u"import"_s,     u"--table"_s, u"mm_items"_s,
                           u"--encoding"_s, u"latin1"_s,  u"a.csv"_s}
            << refused;
    }
    void importOptions() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, request);
        QString error;
        const auto options = server::ReadOptions(QStringList{u"mvpda-server"_s} + arguments, error);
        if (request == u"refused"_s) {
            QVERIFY(!options);
            QVERIFY(!error.isEmpty());
            return;
        }
        QVERIFY2(options && options->import, qPrintable(error));
        const server::ImportRequest& import = *options->import;
        // Flattens the request into one space-joined line, writing '-' where dry run, encoding or
        // sheet is unset, so each row's expectation is a single string.
        QCOMPARE(QStringList({import.table, import.file,
                              import.mode == server::ImportMode::Merge ? u"merge"_s : u"replace"_s,
                              import.dryRun ? u"dry"_s : u"-"_s,
                              !import.encoding                                 ? u"-"_s
                              : *import.encoding == server::TextEncoding::Utf8 ? u"utf-8"_s
                                                                               : u"cp949"_s,
                              import.sheet.isEmpty() ? u"-"_s : import.sheet})
                     .join(u' '),
                 request);
    }

    void accessAndLimitOptions_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<int>("maxConnections");
        QTest::addColumn<int>("idleSeconds");
        // With no flags there is no allow list, connections cap at 64 and the idle timeout is 900
        // seconds.
        QTest::newRow("defaults") << QStringList{} << true << QString() << 64 << 900;
        // A single address gains a full-length prefix, /32 for IPv4 and /128 for IPv6. describe()
        // rejoins the entries with a comma and a space, whatever spacing was typed.
        QTest::newRow("ranges and single addresses")
            << QStringList{u"--allow"_s, u"192.168.0.0/24, 10.1.2.3,::1"_s} << true
            << u"192.168.0.0/24, 10.1.2.3/32, ::1/128"_s << 64 << 900;
        QTest::newRow("limits") << QStringList{u"--max-connections"_s, u"8"_s, u"--idle-timeout"_s,
                                               u"60"_s}
                                << true << QString() << 8 << 60;
        QTest::newRow("not an address")
            << QStringList{u"--allow"_s, u"everyone"_s} << false << QString() << 0 << 0;
        // Zero is refused as a connection limit, and a non-numeric idle timeout is refused as
        // well.
        QTest::newRow("no connections")
            << QStringList{u"--max-connections"_s, u"0"_s} << false << QString() << 0 << 0;
        QTest::newRow("idle timeout not a number")
            << QStringList{u"--idle-timeout"_s, u"soon"_s} << false << QString() << 0 << 0;
    }
    void accessAndLimitOptions() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QFETCH(QString, allowed);
        QFETCH(int, maxConnections);
        QFETCH(int, idleSeconds);
        QString error;
        const auto options = server::ReadOptions(QStringList{u"mvpda-server"_s} + arguments, error);
        QCOMPARE(options.has_value(), valid);
        QCOMPARE(error.isEmpty(), valid);
        if (!valid)
            return;
        // An absent allow list compares as an empty string, so the defaults row can expect
        // QString().
        QCOMPARE(options->allowed ? options->allowed->describe() : QString(), allowed);
        QCOMPARE(options->maxConnections, maxConnections);
        QCOMPARE(options->idleTimeoutSeconds, idleSeconds);
    }

    void publicStatusOption() {
        QString error;
        const auto closed = server::ReadOptions({u"mvpda-server"_s}, error);
        QVERIFY2(closed, qPrintable(error));
        QVERIFY(!closed->publicStatus);
        const auto open = server::ReadOptions({u"mvpda-server"_s, u"--public-status"_s}, error);
        QVERIFY2(open, qPrintable(error));
        QVERIFY(open->publicStatus);
    }

    void webAndUpdateOptions_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("http");
        QTest::addColumn<QString>("webPrices");
        QTest::addColumn<QString>("version");
        // Static so that the package files outlive this data function and still exist when the
        // test function later reads the rows.
        static QTemporaryDir packages;
        // Writes a small file with the given name and returns its path. The whole run aborts if
        // the file cannot be written, since the rows would then test the wrong case.
        const auto package = [](const QString& name) {
            QFile file(packages.filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write("MSCF") != 4)
                qFatal("cannot write a package");
            return file.fileName();
        };
        // By default the web pages use the loopback host on port 9880. With --listen, the web
        // pages take the listen host but keep port 9880.
        QTest::newRow("defaults") << QStringList{} << true << u"127.0.0.1:9880"_s << QString()
                                  << QString();
        QTest::newRow("the web pages on the listen host")
            << QStringList{u"--listen"_s, u"192.168.0.10:9801"_s} << true << u"192.168.0.10:9880"_s
            << QString() << QString();
        QTest::newRow("web pages elsewhere") << QStringList{u"--http"_s, u"0.0.0.0:8080"_s} << true
                                             << u"0.0.0.0:8080"_s << QString() << QString();
        // --http off turns the web pages off, and options->http is then empty.
        QTest::newRow("no web pages")
            << QStringList{u"--http"_s, u"off"_s} << true << u"off"_s << QString() << QString();
        QTest::newRow("web pages not an address") << QStringList{u"--http"_s, u"everywhere"_s}
                                                  << false << QString() << QString() << QString();
        // The price service URL must be http or https, must name a host and must not carry user
        // credentials.
        QTest::newRow("price service")
            << QStringList{u"--web-prices"_s, u"https://prices.example/api"_s} << true
            << u"127.0.0.1:9880"_s << u"https://prices.example/api"_s << QString();
        QTest::newRow("price service not on the web")
            << QStringList{u"--web-prices"_s, u"ftp://prices.example"_s} << false << QString()
            << QString() << QString();
        QTest::newRow("price service with a password")
            << QStringList{u"--web-prices"_s, u"http://user:pw@prices.example/api"_s} << false
            << QString() << QString() << QString();
        QTest::newRow("price service without a host")
            << QStringList{u"--web-prices"_s, u"prices"_s} << false << QString() << QString()
            << QString();
        // Without --update-version the version is read from the package file name, so
        // mvpda-1.4.2.cab gives 1.4.2. A name with no version, like mvpda.cab, needs the flag.
        QTest::newRow("package with its version in the name")
            << QStringList{u"--update-package"_s, package(u"mvpda-1.4.2.cab"_s)} << true
            << u"127.0.0.1:9880"_s << QString() << u"1.4.2"_s;
        QTest::newRow("package and its version")
            << QStringList{u"--update-package"_s, package(u"mvpda.cab"_s), u"--update-version"_s,
                           u"2.0"_s}
            << true << u"127.0.0.1:9880"_s << QString() << u"2.0"_s;
        QTest::newRow("package without a version")
            << QStringList{u"--update-package"_s, package(u"mvpda.cab"_s)} << false << QString()
            << QString() << QString();
        // A package that does not exist is refused. So is one named pda.html, and --update-version
        // given without a package.
        QTest::newRow("package that is not there")
            << QStringList{u"--update-package"_s, packages.filePath(u"gone-1.0.cab"_s)} << false
            << QString() << QString() << QString();
        QTest::newRow("package named as the page")
            << QStringList{u"--update-package"_s, package(u"pda.html"_s), u"--update-version"_s,
                           u"1.0"_s}
            << false << QString() << QString() << QString();
        QTest::newRow("version without a package") << QStringList{u"--update-version"_s, u"2.0"_s}
                                                   << false << QString() << QString() << QString();
    }
    void webAndUpdateOptions() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QFETCH(QString, http);
        QFETCH(QString, webPrices);
        QFETCH(QString, version);
        QString error;
        const auto options = server::ReadOptions(QStringList{u"mvpda-server"_s} + arguments, error);
        QCOMPARE(options.has_value(), valid);
        QCOMPARE(error.isEmpty(), valid);
        if (!valid)
            return;
        QCOMPARE(options->http
                     ? u"%1:%2"_s.arg(options->http->address.toString()).arg(options->http->port)
                     : u"off"_s,
                 http);
        // httpAskedFor records only whether --http appeared among the arguments, separately from
        // the address that was resolved.
        QCOMPARE(options->httpAskedFor, arguments.contains(u"--http"_s));
        // An unset price service URL turns into an empty string, which matches the QString() in
        // rows without --web-prices.
        QCOMPARE(options->webPrices.toString(), webPrices);
        QCOMPARE(options->updateVersion, version);
    }

    // The default access list depends on the listen address. Bound to loopback, it admits loopback
    // in IPv4, IPv4-mapped IPv6 and IPv6 forms and refuses an outside address. Bound to any
    // address, it still refuses that outside address.
    void defaultAccessIsLoopbackAndPrivateNetworks() {
        const server::AccessList loopbackOnly =
            server::DefaultAccessList(QHostAddress(u"127.0.0.1"_s));
        QVERIFY(loopbackOnly.allows(QHostAddress(u"127.0.0.1"_s)));
        QVERIFY(loopbackOnly.allows(QHostAddress(u"::ffff:127.0.0.1"_s)));
        QVERIFY(loopbackOnly.allows(QHostAddress(u"::1"_s)));
        QVERIFY(!loopbackOnly.allows(QHostAddress(u"8.8.8.8"_s)));
        QVERIFY(!server::DefaultAccessList(QHostAddress::Any).allows(QHostAddress(u"8.8.8.8"_s)));
    }

    // A database the server cannot write would take uploads it cannot store.
    void readOnlyDatabaseIsNoticed() {
        QVERIFY(server::CanWrite(server->db()));
        // A second connection to the fixture's own database file, opened with SQLite's read-only
        // option. CanWrite must report it unwritable even though the fixture's connection to the
        // same file can write.
        Database readOnly(u"read-only"_s, Database::Logger());
        readOnly.setFile(server->databaseFile(), u"QSQLITE_OPEN_READONLY"_s);
        QVERIFY(!server::CanWrite(readOnly));
    }

    // Upload tables of the layouts without the terminal or the store keep their rows, which
    // then carry the server's store.
    void earlierUploadTablesGetTheTerminalAndStore() {
        // Builds an older layout by hand. up_tt_buy has neither store nor terminal, up_co_sale has
        // pos_no but no terminal, and upload_log has a terminal but no store. Each holds one row.
        QTemporaryDir dir;
        Database db(u"earlier"_s, Database::Logger());
        db.setFile(dir.filePath(u"server.db"_s));
        for (const QString& sql :
             {u"create table up_tt_buy (buy_dt text not null, com_cd text not null, item_cd text "
              "not null, buy_cnt double, received_at text, primary key (buy_dt, com_cd, "
              "item_cd))"_s,
              u"insert into up_tt_buy values ('2026-03-02', '000101', '8801', 3, "
              "'2026-03-02 10:00:00')"_s,
              u"create table up_co_sale (pos_no text, sale_dt text not null, cust_cd text not "
              "null, prod_no text not null, received_at text, primary key (sale_dt, cust_cd, "
              "prod_no))"_s,
              u"insert into up_co_sale values ('0021', '2026-03-02', '200101', 'PR1', "
              "'2026-03-02 10:00:00')"_s,
              u"create table upload_log (terminal text, kind text, row_cnt double, received_at "
              "text)"_s,
              u"insert into upload_log values ('0021', 'co_sale', 1, '2026-03-02 10:00:00')"_s})
            QVERIFY2(db.ExecSql(db.QyInsert, sql), qPrintable(sql));
        // The schema is then created over these tables with 0007 as the target store.
        server::ServerDatabase target = server::SqliteServer(dir.filePath(u"server.db"_s));
        target.store = u"0007"_s;
        QVERIFY(server::CreateServerSchema(db, target));
        // Reads the first two columns of each result row as "a|b". A failed query gives an empty
        // list.
        const auto rows = [&](const QString& sql) {
            QStringList out;
            for (const QSqlRecord& r : db.SelectRecords(sql).value_or(QList<QSqlRecord>()))
                out << r.value(0).toString() + u'|' + r.value(1).toString();
            return out;
        };
        // The old purchase row keeps its count and gets an empty terminal. It is the single row
        // for store 0007.
        QCOMPARE(rows(u"select terminal, buy_cnt from up_tt_buy"_s), QStringList{u"|3"_s});
        QCOMPARE(rows(u"select store, count(*) from up_tt_buy"_s), QStringList{u"0007|1"_s});
        // upload_log keeps its terminal and gains the store.
        QCOMPARE(rows(u"select store, terminal from upload_log"_s), QStringList{u"0007|0021"_s});
        // The old pos_no value of up_co_sale reappears as the row's terminal.
        QCOMPARE(rows(u"select terminal, prod_no from up_co_sale"_s), QStringList{u"0021|PR1"_s});
        // The migration also adds newer columns such as new_item_fg, and leaves no
        // up_tt_buy_before_store table behind.
        QVERIFY(db.ColumnNames(u"up_tt_buy"_s).contains(u"new_item_fg"_s));
        QVERIFY(!db.TableExists(u"up_tt_buy_before_store"_s));
        // Another terminal's row of the same key is kept beside it.
        QVERIFY(db.ExecSql(db.QyInsert,
                           u"insert into up_tt_buy (store, terminal, buy_dt, com_cd, item_cd, "
                           "buy_cnt) values ('0007', '10.0.0.9', '2026-03-02', '000101', '8801', "
                           "5)"_s));
        // Both rows now sit side by side, so the old three-column key no longer blocks the second
        // one; their counts add up to 3 + 5 = 8.
        QCOMPARE(rows(u"select count(*), sum(buy_cnt) from up_tt_buy"_s), QStringList{u"2|8"_s});
    }

    void demoFillsAnEmptyDatabaseOnly() {
        const QDate today = QDate::currentDate();
        // With 0 requested items the loader writes its own item set, at least 40 items, and
        // exactly 8, 10 and 12 rows in the other three masters checked.
        QCOMPARE(server::LoadDemoData(server->db(), 0, today), server::DemoLoad::Loaded);
        const qint64 items = server->count(u"mm_items"_s);
        QVERIFY(items >= 40);
        QCOMPARE(server->count(u"mm_com"_s), 8);
        QCOMPARE(server->count(u"mm_cust"_s), 10);
        QCOMPARE(server->count(u"ds_id_mst"_s), 12);
        // A second load reports that the database already holds data, even with a different item
        // count, and leaves the item count unchanged.
        QCOMPARE(server::LoadDemoData(server->db(), 500, today),
                 server::DemoLoad::AlreadyHoldsData);
        QCOMPARE(server->count(u"mm_items"_s), items);
    }

    void demoItemMasterLength_data() {
        QTest::addColumn<int>("requested");
        QTest::addColumn<bool>("exactly");
        // Requests of 0 and 5 both get the demo's own items, which are more than requested. Only a
        // count larger than that set, like 2500, is met exactly.
        QTest::newRow("the demo's own items") << 0 << false;
        QTest::newRow("fewer than the demo's own") << 5 << false;
        QTest::newRow("long master") << 2500 << true;
    }
    void demoItemMasterLength() {
        QFETCH(int, requested);
        QFETCH(bool, exactly);
        QCOMPARE(server::LoadDemoData(server->db(), requested, QDate::currentDate()),
                 server::DemoLoad::Loaded);
        const qint64 items = server->count(u"mm_items"_s);
        if (exactly)
            QCOMPARE(items, requested);
        else
            QVERIFY(items > requested);
        // Every generated item has a non-empty name and a code of length 6 or 13.
        QCOMPARE(server->count(u"mm_items"_s, u"item_nm = ''"_s), 0);
        QCOMPARE(server->count(u"mm_items"_s, u"length(item_cd) not in (6, 13)"_s), 0);
    }

    // Decodes each slip as the terminal's shipment screen does and finds its codes in the demo's
    // masters.
    void demoSlipsDecodeAsIntended() {
        const QDate today = QDate::currentDate();
        QCOMPARE(server::LoadDemoData(server->db(), 0, today), server::DemoLoad::Loaded);
        QSet<QString> seen;
        for (const server::DemoSlip& slip : server::DemoSlips(today)) {
            // Reads characters 2..7 of the slip number as yymmdd with the century 20 put in front,
            // and the next six characters as the product code.
            const QString date = u"20"_s + slip.number.mid(2, 2) + u'-' + slip.number.mid(4, 2) +
                                 u'-' + slip.number.mid(6, 2);
            const QString code = slip.number.mid(8, 6);
            // A slip decodes only when it is 24 characters long, its date is valid and its code
            // starts with 2 or 4.
            const bool decodes = slip.number.size() == 24 && IsValidDate(date) &&
                                 (code.startsWith(u'2') || code.startsWith(u'4'));
            QCOMPARE(decodes, slip.decodes);
            // A code starting with 2 must be an item. One starting with 4 must be a part whose
            // first four characters are its yuk_cd and whose first two are its big_cd, and each of
            // these must exist in its own table.
            if (decodes && code.startsWith(u'2'))
                QCOMPARE(scalar(u"select item_cd from mm_items where item_cd = ?"_s, code), code);
            if (decodes && code.startsWith(u'4')) {
                QCOMPARE(scalar(u"select yuk_cd from ds_part where part_cd = ?"_s, code),
                         code.left(4));
                QCOMPARE(scalar(u"select big_cd from ds_yuk where yuk_cd = ?"_s, code.left(4)),
                         code.left(2));
                QCOMPARE(scalar(u"select big_cd from ds_big where big_cd = ?"_s, code.left(2)),
                         code.left(2));
            }
            // A known slip must be in ds_prod_slip. An unknown one must be absent, which scalar
            // reports as an empty string.
            QCOMPARE(scalar(u"select prod_no from ds_prod_slip where prod_no = ?"_s, slip.number),
                     slip.known ? slip.number : QString());
            // Records each slip as code kind, decodes and known. The set must then include a known
            // decoding item slip, a known decoding part slip, an unknown item slip that decodes,
            // and a slip that does not decode.
            seen << QStringLiteral("%1 %2 %3")
                        .arg(decodes ? code.left(1) : u"-"_s)
                        .arg(slip.decodes)
                        .arg(slip.known);
        }
        for (const QString& kind : {u"2 1 1"_s, u"4 1 1"_s, u"2 1 0"_s, u"- 0 0"_s})
            QVERIFY2(seen.contains(kind), qPrintable(kind));
    }

    // Each example code the demo prints is what its line says, on the screens it names: the
    // lengths those screens tell codes apart by, and the GS1 labels read as labels that carry a
    // traceability number of the demo.
    void demoCodesFitTheirScreens() {
        using Kind = server::DemoCode::Kind;
        const QDate today = QDate::currentDate();
        QCOMPARE(server::LoadDemoData(server->db(), 0, today), server::DemoLoad::Loaded);
        // Counts a traceability number as known only when it is non-empty and found in ds_id_mst,
        // so scalar's empty result can never match an empty number.
        const auto knownIdNo = [this](const QString& idNo) {
            return !idNo.isEmpty() &&
                   scalar(u"select id_no from ds_id_mst where id_no = ?"_s, idNo) == idNo;
        };
        QSet<QString> seen;
        for (const server::DemoCode& code : server::DemoCodes(today)) {
            const QString& text = code.code;
            const QByteArray what = (server::DemoCodeKindText(code.kind) + u": "_s + text).toUtf8();
            QVERIFY2(!code.screens.isEmpty(), what.constData());
            // Every code is read as GS1, and it must parse as a GS1 label exactly when its kind is
            // Gs1Label.
            const Gs1Result gs1 = ReadGs1(text);
            QVERIFY2((gs1.kind == Gs1Result::Kind::Label) == (code.kind == Kind::Gs1Label),
                     what.constData());
            switch (code.kind) {
            case Kind::TraceabilityNo:
                // A traceability number is exactly 12 digits and must exist in ds_id_mst.
                QVERIFY2(text.size() == 12 && DigitsOnly(text) == text && knownIdNo(text),
                         what.constData());
                seen << u"id"_s;
                break;
            case Kind::LotNo:
                // A lot number is 15 characters, starts with L0 and must not list the screen named
                // 재고.
                QVERIFY2(text.size() == 15 && text.startsWith(u"L0"), what.constData());
                QVERIFY2(!code.screens.contains(u"재고"), what.constData());
                seen << u"lot"_s;
                break;
            case Kind::LongBarcode:
                // A long barcode is at least 17 characters and never SlipLength long, so it cannot
                // be taken for a slip.
                QVERIFY2(text.size() >= 17 && text.size() != SlipLength, what.constData());
                seen << u"long"_s;
                break;
            case Kind::StockBarcode:
                // A stock barcode is 15 or 16 characters, and each length is recorded separately
                // so that both must occur.
                QVERIFY2(text.size() == 15 || text.size() == 16, what.constData());
                seen << u"stock %1"_s.arg(text.size());
                break;
            case Kind::ProductionLabel: {
                // A production label must decode as a slip and exist in ds_prod_slip. Its slip
                // kind is recorded, and the final check requires both kinds 2 and 4.
                const SlipReading slip = ReadSlip(text);
                QVERIFY2(slip.status == SlipReading::Status::Decoded, what.constData());
                QCOMPARE(scalar(u"select prod_no from ds_prod_slip where prod_no = ?"_s, text),
                         text);
                seen << u"slip %1"_s.arg(slip.kind);
                break;
            }
            case Kind::Gs1Label:
                // A GS1 label needs a known traceability number, a net weight and a non-empty AI
                // 01 value. It must hold no 0x1D group separator, and the ]C1-prefixed and plain
                // forms must both occur.
                QVERIFY2(knownIdNo(gs1.label.traceabilityNo()), what.constData());
                QVERIFY2(gs1.label.netWeightKg().has_value(), what.constData());
                QVERIFY2(!gs1.label.value(u"01").isEmpty(), what.constData());
                QVERIFY2(!text.contains(QChar(0x1D)), what.constData());
                seen << (text.startsWith(u"]C1") ? u"gs1 ]C1"_s : u"gs1 plain"_s);
                break;
            }
        }
        // Every kind must occur at least once, so a change to the loader that drops a kind of
        // example code fails here.
        for (const QString& kind : {u"id"_s, u"lot"_s, u"long"_s, u"stock 15"_s, u"stock 16"_s,
                                    u"slip 2"_s, u"slip 4"_s, u"gs1 ]C1"_s, u"gs1 plain"_s})
            QVERIFY2(seen.contains(kind), qPrintable(kind));
    }
};

QTEST_GUILESS_MAIN(TestServerSetup)
#include "test_server_setup.moc"
