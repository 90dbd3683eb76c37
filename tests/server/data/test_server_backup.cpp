/*
 * Tests BackupDatabase against real SQLite files in a temporary folder. One test takes a copy
 * while another connection holds an open write transaction; the other covers refusals, which must
 * leave the folder as it was. Connection opens its own Qt SQL connection for each object and
 * removes it on destruction, so the nested scopes decide when each file is let go.
 */
#include "server/data/backup.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A connection of its own to a database file, closed with the object.
class Connection {
public:
    // A static counter gives each connection a distinct name, since Qt keeps connections by name
    // and a repeated name would replace an open one.
    explicit Connection(const QString& file) : name_(u"backup-test-%1"_s.arg(++count_)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name_);
        db.setDatabaseName(file);
        // The result of open is not checked; a failed open shows up later as a failing exec or an
        // empty value.
        db.open();
    }
    // By this point the handles made in the constructor and in exec or value are gone, so removal
    // finds no copy still in use.
    ~Connection() { QSqlDatabase::removeDatabase(name_); }
    bool exec(const QString& statement) const {
        QSqlQuery query(QSqlDatabase::database(name_));
        return query.exec(statement);
    }
    QString value(const QString& select) const {
        QSqlQuery query(QSqlDatabase::database(name_));
        // Returns an empty string when the statement fails or yields no row, so a bad query never
        // equals the expected text.
        return query.exec(select) && query.next() ? query.value(0).toString() : QString();
    }

private:
    static inline int count_ = 0;
    QString name_;
};

} // namespace

class TestServerBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The copy holds what was committed when it began, while another connection is in the middle
    // of writing, as the running server may be; and it is a sound database of its own.
    void copiesTheCommittedRowsWhileAWriterIsBusy() {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"server.db"_s);
        const QString copy = dir.filePath(u"backup/server-copy.db"_s);
        QVERIFY(QDir().mkpath(dir.filePath(u"backup"_s)));
        {
            const Connection writer(file);
            // WAL lets the copy read the last committed state while the writer holds its lock.
            QVERIFY(writer.exec(u"pragma journal_mode = wal"_s));
            QVERIFY(writer.exec(u"create table up_tt_buy (item_cd varchar(14), buy_cnt double)"_s));
            // Inserts items 1 to 1000 with counts 1 to 1000, so the copy must hold 1000 rows
            // summing to 500500.
            QVERIFY(writer.exec(u"with recursive n(i) as (select 1 union all select i + 1 from n "
                                "where i < 1000) insert into up_tt_buy select 'item' || i, i "
                                "from n"_s));
            // begin immediate takes the write lock now; the row inserted inside this transaction
            // must not reach the copy.
            QVERIFY(writer.exec(u"begin immediate"_s));
            QVERIFY(writer.exec(u"insert into up_tt_buy values ('unfinished', 1)"_s));

            QString error;
            QVERIFY2(mvpda::server::BackupDatabase(file, copy, error), qPrintable(error));
            // The commit succeeds only if the backup left the writer's transaction intact.
            QVERIFY(writer.exec(u"commit"_s));
        }
        // Only the copy is in the backup folder, with no journal or temporary file left beside it.
        QCOMPARE(QDir(dir.filePath(u"backup"_s)).entryList(QDir::Files),
                 QStringList{u"server-copy.db"_s});
        const Connection backup(copy);
        QCOMPARE(backup.value(u"select count(*) from up_tt_buy"_s), u"1000"_s);
        QCOMPARE(backup.value(u"select sum(buy_cnt) from up_tt_buy"_s), u"500500"_s);
        QCOMPARE(backup.value(u"pragma integrity_check"_s), u"ok"_s);
    }

    void refusals_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no database") << "missing.db"
                                     << "copy.db"
                                     << "no database at";
        QTest::newRow("a file already there") << "server.db"
                                              << "kept.db"
                                              << "a backup does not replace a file";
        QTest::newRow("a folder that is not there") << "server.db"
                                                    << "no/such/folder/copy.db"
                                                    << "cannot back up";
        QTest::newRow("not a database") << "notes.txt"
                                        << "copy.db"
                                        << "cannot back up";
    }
    // A backup that cannot be made says why and leaves no file behind, and never touches a file
    // that was there.
    void refusals() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        {
            const Connection writer(dir.filePath(u"server.db"_s));
            QVERIFY(writer.exec(u"create table t (a)"_s));
        }
        // kept.db holds content that must survive, and notes.txt is a file that is not a database.
        for (const auto& [name, text] :
             {std::pair{u"kept.db"_s, "kept"}, {u"notes.txt"_s, "no database here"}}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        // The refused backup must leave this file list unchanged, so no partial copy may remain.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);

        QString error;
        QVERIFY(!mvpda::server::BackupDatabase(dir.filePath(from), dir.filePath(to), error));
        // Each refusal is told apart by a phrase in its error text.
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
        QFile kept(dir.filePath(u"kept.db"_s));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("kept"));
    }
};

QTEST_GUILESS_MAIN(TestServerBackup)
#include "test_server_backup.moc"
