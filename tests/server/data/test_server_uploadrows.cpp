/*
 * Checks how the server serves stored terminal uploads to an office reader: in stored order, a
 * page at a time, by store, and with rows marked taken left out until their values change.
 * Terminals upload over the fixture's port, and the tests then read the fixture's database through
 * ReadUploadRows, MarkUploadsTaken and CountUntakenUploads. Each page returns a cursor, and
 * passing it back as the next query's `after` resumes the read. One test runs an office reader on
 * its own thread while twenty terminals upload, and another starts the schema on a table that has
 * no row numbers yet.
 */
#include "server/data/schema.h"
#include "server/data/serverdatabase.h"
#include "server/data/uploadrows.h"
#include "server/serverfixture.h"

#include <QSet>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// Both kinds are looked up by table name, and the tests pass them to every read and mark call.
const catalogue::Upload& printRequests() {
    return catalogue::UploadOf(u"tt_barprint"_s);
}

const catalogue::Upload& purchases() {
    return catalogue::UploadOf(u"tt_buy"_s);
}

// Print requests of these codes, stored by the time the call returns.
void requestLabels(TerminalClient& terminal, const QStringList& codes) {
    terminal.send(u"x63"_s, QString::number(codes.size()));
    for (const QString& code : codes)
        terminal.sendRow(u"x65"_s, {code});
    terminal.send(u"x64"_s, u"x64"_s);
    terminal.framesBeforeProbeAnswer();
}

// Every field but the item code and count is fixed, so sending the same code and count again
// repeats a purchase row the server already holds.
void buy(TerminalClient& terminal, const QString& code, const QString& count) {
    terminal.send(u"x26"_s, u"1"_s);
    terminal.sendRow(u"x28"_s, {u"2026-03-02"_s, u"000101"_s, code, u"0"_s, u"3300"_s, count,
                                u"0"_s, u"0"_s, u"3300"_s, u"4480"_s, u"0"_s, u"0"_s});
    terminal.send(u"x27"_s, u"x27"_s);
    terminal.framesBeforeProbeAnswer();
}

// Finds the cell by column name, so the tests do not depend on the order of the columns.
QString column(const server::UploadRows& rows, qsizetype row, const QString& name) {
    return rows.rows.at(row).at(rows.columns.indexOf(name)).toString();
}

QStringList codesOf(const server::UploadRows& rows) {
    QStringList codes;
    for (qsizetype i = 0; i < rows.rows.size(); ++i)
        codes << column(rows, i, u"item_cd"_s);
    return codes;
}

// A nullopt from ReadUploadRows means the read failed, and qFatal then stops the whole run instead
// of failing one test.
server::UploadRows read(Database& db, const catalogue::Upload& kind,
                        const server::UploadRowsQuery& query) {
    const std::optional<server::UploadRows> rows = server::ReadUploadRows(db, kind, query);
    if (!rows)
        qFatal("the upload rows cannot be read");
    return *rows;
}

} // namespace

class TestServerUploadRows : public QObject {
    Q_OBJECT
    std::unique_ptr<ServerFixture> server;

private Q_SLOTS:
    // Each test gets a new fixture, so rows stored by one test never show up in the next.
    void init() { server = std::make_unique<ServerFixture>(); }
    void cleanup() { server.reset(); }

    void pagesFollowTheStoredOrderWithoutGapsOrRepeats() {
        TerminalClient terminal(server->port());
        requestLabels(terminal, {u"1001"_s, u"1002"_s, u"1003"_s});
        requestLabels(terminal, {u"1004"_s, u"1005"_s});

        // An empty store reads every store, and false leaves out rows already marked taken, as the
        // later tests show.
        server::UploadRowsQuery query{0, 2, {}, false};
        QStringList seen;
        QList<bool> more;
        // Five rows in pages of two come back as 2, 2, 1 and 0 rows, with `more` true, true,
        // false, false; the fourth page is empty but still returns a cursor.
        for (int page = 0; page < 4; ++page) {
            const server::UploadRows rows = read(server->db(), printRequests(), query);
            // The cursor never goes back, even on an empty page, so feeding it back as `after`
            // cannot repeat rows.
            QVERIFY(rows.cursor >= query.after);
            seen << codesOf(rows);
            more << rows.more;
            query.after = rows.cursor;
        }
        QCOMPARE(seen, (QStringList{u"1001"_s, u"1002"_s, u"1003"_s, u"1004"_s, u"1005"_s}));
        QCOMPARE(more, (QList<bool>{true, true, false, false}));
        // Each stored row carries the sending terminal and the fixture's store.
        const server::UploadRows first = read(server->db(), printRequests(), {0, 1, {}, false});
        QCOMPARE(column(first, 0, u"terminal"_s).isEmpty(), false);
        QCOMPARE(column(first, 0, u"store"_s), server->target().store);
    }

    void takenRowsStayTakenUntilTheyChange() {
        TerminalClient terminal(server->port());
        buy(terminal, u"2001"_s, u"3"_s);
        buy(terminal, u"2002"_s, u"5"_s);
        const server::UploadRows all = read(server->db(), purchases(), {0, 100, {}, false});
        QCOMPARE(codesOf(all), (QStringList{u"2001"_s, u"2002"_s}));

        // Marks every untaken row up to the cursor and returns how many it marked: 2 here.
        const std::optional<qint64> marked = server::MarkUploadsTaken(
            server->db(), purchases(), all.cursor, {}, QDateTime::currentDateTime());
        QCOMPARE(marked, 2);
        QCOMPARE(read(server->db(), purchases(), {0, 100, {}, false}).rows.size(), 0);
        // With the fourth field true, taken rows are still read.
        QCOMPARE(read(server->db(), purchases(), {0, 100, {}, true}).rows.size(), 2);

        // The terminal sends its day again: nothing new for the office. Then one count changes:
        // that row comes again, after the others, and only it.
        buy(terminal, u"2001"_s, u"3"_s);
        buy(terminal, u"2002"_s, u"5"_s);
        // Repeating the same values leaves both rows taken.
        QCOMPARE(read(server->db(), purchases(), {0, 100, {}, false}).rows.size(), 0);
        // The count changes from 5 to 6, so the row is untaken again and gets a position after the
        // old cursor.
        buy(terminal, u"2002"_s, u"6"_s);
        const server::UploadRows changed = read(server->db(), purchases(), {0, 100, {}, false});
        QCOMPARE(codesOf(changed), QStringList{u"2002"_s});
        QCOMPARE(column(changed, 0, u"buy_cnt"_s).toDouble(), 6.0);
        QVERIFY(changed.cursor > all.cursor);
        // Reading past the old cursor, taken rows included, shows only the changed row, so it was
        // moved and not copied.
        QCOMPARE(codesOf(read(server->db(), purchases(), {all.cursor, 100, {}, true})),
                 QStringList{u"2002"_s});

        // With an empty store every store is counted, one entry per table: 1 for tt_buy (the
        // changed row) and 0 for every other table.
        const std::optional<QList<server::UntakenCount>> counts =
            server::CountUntakenUploads(server->db(), {});
        QVERIFY(counts);
        for (const server::UntakenCount& count : *counts)
            QCOMPARE(count.rows, count.table == u"tt_buy"_s ? 1 : 0);
    }

    void markingStopsAtTheCursorGiven() {
        TerminalClient terminal(server->port());
        requestLabels(terminal, {u"3001"_s, u"3002"_s});
        // A page of one gives the cursor of 3001 alone, so marking up to it leaves 3002 untaken;
        // marking again with the same cursor finds nothing left to mark.
        const server::UploadRows first = read(server->db(), printRequests(), {0, 1, {}, false});
        QCOMPARE(server::MarkUploadsTaken(server->db(), printRequests(), first.cursor, {},
                                          QDateTime::currentDateTime()),
                 1);
        QCOMPARE(codesOf(read(server->db(), printRequests(), {0, 100, {}, false})),
                 QStringList{u"3002"_s});
        QCOMPARE(server::MarkUploadsTaken(server->db(), printRequests(), first.cursor, {},
                                          QDateTime::currentDateTime()),
                 0);
    }

    void storesAreReadTogetherOrApart() {
        // The second fixture serves store S2 over the first's database, since the reads of
        // server->db() below also find the rows sent to it.
        ServerFixture second(*server, u"S2"_s);
        TerminalClient one(server->port());
        TerminalClient two(second.port());
        requestLabels(one, {u"4001"_s});
        requestLabels(two, {u"4002"_s});
        requestLabels(one, {u"4003"_s});
        QCOMPARE(codesOf(read(server->db(), printRequests(), {0, 100, {}, false})),
                 (QStringList{u"4001"_s, u"4002"_s, u"4003"_s}));
        QCOMPARE(codesOf(read(server->db(), printRequests(), {0, 100, u"S2"_s, false})),
                 QStringList{u"4002"_s});
        const QString first = server->target().store;
        // A cursor of 1000 lies past all three rows, so only the store limits the marking, and
        // just 4002 is marked.
        QCOMPARE(server::MarkUploadsTaken(server->db(), printRequests(), 1000, u"S2"_s,
                                          QDateTime::currentDateTime()),
                 1);
        QCOMPARE(codesOf(read(server->db(), printRequests(), {0, 100, first, false})),
                 (QStringList{u"4001"_s, u"4003"_s}));
    }

    // An office that reads and marks page after page while twenty terminals upload gets every
    // row once.
    void anOfficeReadingWhileTerminalsUploadGetsEveryRowOnce() {
        // 20 × 4 × 5 = 400 distinct rows in all.
        constexpr int Terminals = 20;
        constexpr int Uploads = 4;
        constexpr int Codes = 5;
        std::atomic<bool> uploading{true};
        QStringList seen;
        bool readable = true;
        // The office uses its own database connection, reads pages of seven and marks each page
        // taken before it moves on.
        std::thread office([&] {
            Database db(u"office-reader"_s, [](const QString&) { return true; });
            server::OpenServerDatabase(db, server->target());
            qint64 after = 0;
            // `last` is set after each pass, so the loop can end only on a pass that began after
            // uploading stopped and found no more rows.
            for (bool last = false;; last = !uploading) {
                const std::optional<server::UploadRows> rows =
                    server::ReadUploadRows(db, printRequests(), {after, 7, {}, false});
                // The mark fails only on nullopt; a count of 0 is still a result and the loop goes
                // on.
                if (!rows || !server::MarkUploadsTaken(db, printRequests(), rows->cursor, {},
                                                       QDateTime::currentDateTime())) {
                    readable = false;
                    return;
                }
                for (qsizetype i = 0; i < rows->rows.size(); ++i)
                    seen << column(*rows, i, u"terminal"_s) + u'/' + column(*rows, i, u"item_cd"_s);
                after = rows->cursor;
                if (last && !rows->more)
                    return;
            }
        });
        std::vector<std::unique_ptr<TerminalClient>> terminals;
        for (int t = 0; t < Terminals; ++t)
            terminals.push_back(std::make_unique<TerminalClient>(
                server->port(), QHostAddress(u"127.0.0.%1"_s.arg(t + 2))));
        QSet<QString> sent;
        for (int upload = 0; upload < Uploads; ++upload)
            for (int t = 0; t < Terminals; ++t) {
                QStringList codes;
                for (int c = 0; c < Codes; ++c)
                    codes << u"88%1%2%3"_s.arg(qint64(t), 2, 10, QChar(u'0')).arg(upload).arg(c);
                TerminalClient& terminal = *terminals[std::size_t(t)];
                // Nothing waits between sends, so the uploads overlap the office's reads and
                // marks.
                terminal.send(u"x63"_s, QString::number(codes.size()));
                for (const QString& code : codes)
                    terminal.sendRow(u"x65"_s, {code});
                terminal.send(u"x64"_s, u"x64"_s);
            }
        // Waits on every terminal, so all 400 rows are stored before the flag is cleared.
        for (auto& terminal : terminals)
            terminal->framesBeforeProbeAnswer();
        // Taken rows are included, so this reads all stored rows whatever the office has already
        // marked.
        const auto stored = read(server->db(), printRequests(), {0, 1000, {}, true});
        for (qsizetype i = 0; i < stored.rows.size(); ++i)
            sent << column(stored, i, u"terminal"_s) + u'/' + column(stored, i, u"item_cd"_s);
        // Cleared only after every row is stored, so the office's final pass finds the last of
        // them.
        uploading = false;
        office.join();
        QVERIFY(readable);
        QCOMPARE(sent.size(), Terminals * Uploads * Codes);
        // Equal sizes together with equal sets mean the office saw each row exactly once.
        QCOMPARE(seen.size(), sent.size());
        QCOMPARE(QSet<QString>(seen.begin(), seen.end()), sent);
    }
};

// Rows stored before the server numbered them get their numbers as it starts.
class TestServerUploadRowsLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsOfTheEarlierLayoutAreNumberedAtStart() {
        // The earlier layout exists only as an SQLite file, so this test is skipped on PostgreSQL.
        if (PostgresTestsWanted())
            QSKIP("the earlier layout is an SQLite file's");
        QTemporaryDir dir;
        server::ServerDatabase target;
        target.location = DatabaseLocation::SqliteFile(dir.filePath(u"old.db"_s));
        Database db(u"layout"_s, [](const QString&) { return true; });
        server::OpenServerDatabase(db, target);
        // The table is made by hand in the earlier layout, with no row number, before the schema
        // is created.
        QVERIFY(db.ExecSql(db.QyInsert,
                           u"create table up_tt_barprint (terminal text not null, item_cd text not "
                           u"null, received_at text, store text not null, primary key (store, "
                           u"terminal, item_cd))"_s));
        for (const QString& code : {u"5001"_s, u"5002"_s})
            QVERIFY(db.ExecSql(db.QyInsert,
                               u"insert into up_tt_barprint values ('1', ?, '2026-03-02 10:00:00', "
                               u"'')"_s,
                               {code}));
        // Creating the schema numbers the two rows, so a full read ends at cursor 2.
        QVERIFY(server::CreateServerSchema(db, target));
        const server::UploadRows rows = read(db, printRequests(), {0, 100, {}, false});
        QCOMPARE(codesOf(rows), (QStringList{u"5001"_s, u"5002"_s}));
        QCOMPARE(rows.cursor, 2);
        // Started again, nothing changes; new rows follow.
        QVERIFY(server::CreateServerSchema(db, target));
        QCOMPARE(read(db, printRequests(), {0, 100, {}, false}).cursor, 2);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TestServerUploadRows rows;
    TestServerUploadRowsLayout layout;
    // qExec returns the failure count, so the OR is nonzero when either class has a failure.
    return QTest::qExec(&rows, argc, argv) | QTest::qExec(&layout, argc, argv);
}

#include "test_server_uploadrows.moc"
