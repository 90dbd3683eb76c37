/*
 * Checks how a Terminal starts on a device root, mostly through TestDevice, which gives each test
 * a temporary root and can stop or restart its terminal there. Tests inspect what Start leaves on
 * disk: config.ini, the Flash Disk/Mivo folders, mvPda.db with its tables, and the day's log file.
 * They also check the StartError that Start returns when it refuses, fails or finds the database
 * incomplete. Settings go into mvPda.ini before the start and through WriteSetting and
 * LoadSettings after it. The later tests open the same database file through separate Database
 * connections to check its journal mode and what ResetDatabase keeps in the .bak copy.
 */
#include "core/ini.h"
#include "core/startup.h"
#include "support/testdevice.h"
#include "support/testsql.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;

namespace {

QString databaseFile(TestDevice& device) {
    // The terminal's database file passed through NativePath; the tests add "-wal" and ".bak" to
    // it to reach the files that sit beside it.
    return device.terminal().NativePath(device.terminal().paths().databaseFile);
}

// How the connection writes: its journal mode and sync level ("2": at every commit).
QStringList journal(Database& db) {
    return queryRows(db, QStringLiteral("pragma journal_mode")) +
           queryRows(db, QStringLiteral("pragma synchronous"));
}

QStringList itemCodes(Database& db) {
    // Sorted by code so that comparisons do not depend on row order; "query failed" appears in
    // place of the codes when the table cannot be read.
    return queryRows(db, QStringLiteral("select item_cd from mm_items order by item_cd"));
}

} // namespace

class TestTerminal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void freshDeviceRootStartsReady() {
        // On an empty root, Start must create config.ini, the four folders and the database with
        // its tables, and mart_fg is on when no setting says otherwise.
        TestDevice device;
        QVERIFY(device.start());
        const QDir root(device.root());
        QVERIFY(QFileInfo::exists(root.filePath(QStringLiteral("config.ini"))));
        for (const char* folder : {"Data", "Log", "User", "New"})
            QVERIFY(
                QFileInfo(root.filePath(QStringLiteral("Flash Disk/Mivo/") + QLatin1String(folder)))
                    .isDir());
        QVERIFY(QFileInfo::exists(root.filePath(QStringLiteral("Flash Disk/Mivo/Data/mvPda.db"))));
        QVERIFY(device.db().TableExists(QStringLiteral("co_sale")));
        QVERIFY(device.db().TableExists(QStringLiteral("mm_items")));
        // Today uses yyyy-MM-dd, whereas log file names use yyyyMMdd.
        QCOMPARE(device.shared().Today,
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QVERIFY(device.settings().mart_fg);
        // The first start logs the one schema step that cannot run yet.
        QCOMPARE(device.logFiles().size(), 1);
    }

    void settingsAreReadAtTheStartAndWrittenBack() {
        TestDevice device;
        // These values are written to mvPda.ini before Start, so they show that Start reads the
        // file rather than keeping defaults.
        QVERIFY(
            device.start({{"mart_fg", QStringLiteral("0")}, {"pos_no", QStringLiteral("0022")}}));
        QVERIFY(!device.settings().mart_fg);
        QCOMPARE(device.settings().pos_no, QStringLiteral("0022"));
        // The spy is made after Start, so the load inside Start is not counted and a count of one
        // is the explicit LoadSettings below.
        QSignalSpy loaded(&device.terminal(), &Terminal::settingsLoaded);
        QVERIFY(device.terminal().WriteSetting(QStringLiteral("cust_cd"), QStringLiteral("10001")));
        QCOMPARE(device.settings().cust_cd, QString()); // written, not yet loaded
        device.terminal().LoadSettings();
        QCOMPARE(device.settings().cust_cd, QStringLiteral("10001"));
        QCOMPARE(loaded.size(), 1);
        // The value is in the settings file as well as in the loaded record.
        QCOMPARE(device.storedSetting("cust_cd"), QStringLiteral("10001"));
    }

    void secondTerminalOnTheRootIsRefusedAndTouchesNothing() {
        TestDevice device;
        QVERIFY(device.start());
        const QString newFolder =
            QDir(device.root()).filePath(QStringLiteral("Flash Disk/Mivo/New"));
        // The New folder is removed so that its reappearance would show the refused terminal had
        // touched the root; the refusal must come before any folder is made.
        QVERIFY(QDir(newFolder).removeRecursively());
        Terminal second;
        const auto refused = second.Start(device.root());
        QVERIFY(refused);
        QCOMPARE(refused->kind, Terminal::StartError::Kind::AlreadyRunning);
        // The operator's message is compared exactly.
        QCOMPARE(refused->message, QStringLiteral("이미 실행 중입니다."));
        QVERIFY(!QFileInfo::exists(newFolder));
        // The first terminal keeps its database and tables after the refusal.
        QVERIFY(device.db().TableExists(QStringLiteral("co_sale")));
    }

    // A `dir` leading out of the device root creates nothing there: the default base folder is
    // used and the log says why; config.ini keeps what it held.
    void baseFolderOutsideTheRootFallsBackToTheDefault() {
        QTemporaryDir outer;
        // The root sits inside outer, so a dir that climbs out of it through .. would land in
        // outer, where the test can look for it.
        const QString root = QDir(outer.path()).filePath(QStringLiteral("device"));
        const QString escape = QStringLiteral("\\..\\escaped\\");
        QVERIFY(QDir().mkpath(root));
        QVERIFY(IniWrite(ConfigFile(root), CommonSection, QStringLiteral("dir"), escape));
        Terminal terminal;
        QVERIFY(!terminal.Start(root));
        QVERIFY(!QFileInfo::exists(QDir(outer.path()).filePath(QStringLiteral("escaped"))));
        // Start still succeeds, with the default base folder, and builds the database under the
        // root.
        QCOMPARE(terminal.paths().baseDir, DefaultBaseDir);
        QVERIFY(QFileInfo::exists(
            QDir(root).filePath(QStringLiteral("Flash Disk/Mivo/Data/mvPda.db"))));
        // The rejected value is not overwritten in config.ini.
        QCOMPARE(IniRead(ConfigFile(root), CommonSection, QStringLiteral("dir"), QString()),
                 escape);
        QFile log(QDir(root).filePath(QStringLiteral("Flash Disk/Mivo/Log/")) +
                  QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                  QStringLiteral(".log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log line quotes the rejected value.
        QVERIFY(QString::fromUtf8(log.readAll()).contains(escape));
    }

    void unusableRootFails() {
        TestDevice device;
        // A plain file used as the root leaves Start unable to create folders under it, so it
        // returns Failed with a non-empty message.
        QFile blocker(QDir(device.root()).filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Terminal terminal;
        const auto failed = terminal.Start(blocker.fileName());
        QVERIFY(failed);
        QCOMPARE(failed->kind, Terminal::StartError::Kind::Failed);
        QVERIFY(!failed->message.isEmpty());
    }

    // A database whose schema cannot be completed still lets the terminal run (the settings
    // screen can reset it), and the operator is told what is missing.
    void incompleteDatabaseIsReported() {
        TestDevice device;
        QVERIFY(device.start());
        execSql(device.db(), QStringLiteral("drop table tt_web"));
        // A view in place of the tt_web table cannot take the columns the upgrade adds, so the
        // restart reports tt_web.shop_cd as missing.
        execSql(device.db(), QStringLiteral("create view tt_web as select 1 as key_"));
        const auto problem = device.restart();
        QVERIFY(problem);
        QCOMPARE(problem->kind, Terminal::StartError::Kind::DatabaseNotReady);
        QVERIFY(problem->message.contains(QStringLiteral("tt_web.shop_cd")));
        QVERIFY(device.db().TableExists(QStringLiteral("co_sale")));
        // The link's queue timer runs even so, showing that the terminal came up despite the
        // incomplete database.
        QVERIFY(device.terminal().link().TimerQue.isActive());

        // ResetDatabase keeps the old file as a .bak copy beside it, and the start on the new file
        // then reports nothing.
        QVERIFY(device.terminal().ResetDatabase());
        QVERIFY(
            QFileInfo::exists(device.terminal().NativePath(device.terminal().paths().databaseFile) +
                              QStringLiteral(".bak")));
        QVERIFY(!device.restart());
    }

    // A recorded row costs one disk sync of the log and is on the disk at the commit: after a
    // start, after a reset, and for the file of an earlier version, which had a rollback
    // journal.
    void databaseWritesAheadToALogSyncedAtEveryCommit() {
        // The two values journal() returns for write-ahead logging with a sync at each commit.
        const QStringList logged{QStringLiteral("wal"), QStringLiteral("2")};
        TestDevice device;
        const QString dataDir =
            QDir(device.root()).filePath(QStringLiteral("Flash Disk/Mivo/Data"));
        QVERIFY(QDir().mkpath(dataDir));
        {
            // A separate connection with no log callback creates the file in SQLite's default
            // rollback mode, "delete"; the block ends it before the terminal opens the file.
            Database earlier(QStringLiteral("earlier"), nullptr);
            earlier.setFile(QDir(dataDir).filePath(QStringLiteral("mvPda.db")));
            execSql(earlier, QStringLiteral("create table kept (x text)"));
            QCOMPARE(queryRows(earlier, QStringLiteral("pragma journal_mode")),
                     QStringList{QStringLiteral("delete")});
        }
        QVERIFY(device.start());
        // Start switches the existing file to WAL and keeps its table; the new file made by
        // ResetDatabase gets the same two settings.
        QCOMPARE(journal(device.db()), logged);
        QVERIFY(device.db().TableExists(QStringLiteral("kept")));
        QVERIFY(device.terminal().ResetDatabase());
        QCOMPARE(journal(device.db()), logged);
    }

    void resetKeepsEveryRowInTheCopyAndNoLogForTheNewFile_data() {
        QTest::addColumn<bool>("otherConnection");
        QTest::addColumn<bool>("olderCopysLog");
        QTest::newRow("alone") << false << false;
        // Another connection keeps the log from being removed as the terminal's closes.
        QTest::newRow("database open elsewhere") << true << false;
        // A log beside an older copy belongs to that copy, not to the new one.
        QTest::newRow("older copy's log left") << false << true;
    }
    // In every case the rows added before the reset end up only in the .bak copy. The new file
    // stays empty across a restart and passes the integrity check, so no log from the old file or
    // an older copy is replayed into it.
    void resetKeepsEveryRowInTheCopyAndNoLogForTheNewFile() {
        QFETCH(bool, otherConnection);
        QFETCH(bool, olderCopysLog);
        TestDevice device;
        QVERIFY(device.start());
        const QString file = databaseFile(device);
        const QString copy = file + QStringLiteral(".bak");
        // Item 7701 is added and its log is copied to where the copy's log would sit, then deleted
        // again. The final check shows that 7701 reaches neither file.
        if (olderCopysLog) {
            // A log of this file as it was, with a row that is gone again.
            addItem(device.db(), QStringLiteral("7701"), QStringLiteral("사과"));
            QVERIFY(QFile::copy(file + QStringLiteral("-wal"), copy + QStringLiteral("-wal")));
            execSql(device.db(), QStringLiteral("delete from mm_items"));
        }
        Database other(QStringLiteral("other"), nullptr);
        other.setFile(file);
        // A read through other before the reset, expected to be empty, puts that connection on the
        // file while the reset runs.
        if (otherConnection)
            QCOMPARE(itemCodes(other), QStringList());
        addItem(device.db(), QStringLiteral("8801"), QStringLiteral("우유"));
        addItem(device.db(), QStringLiteral("8802"), QStringLiteral("두유"));

        QVERIFY(device.terminal().ResetDatabase());
        QCOMPARE(itemCodes(device.db()), QStringList());
        // other is closed only after the reset, so the reset ran with the second connection still
        // open.
        other.close();
        QVERIFY(!device.restart());
        QCOMPARE(itemCodes(device.db()), QStringList());
        QCOMPARE(queryRows(device.db(), QStringLiteral("pragma integrity_check")),
                 QStringList{QStringLiteral("ok")});
        // The terminal is stopped before kept opens the copy, and the copy holds 8801 and 8802 but
        // not 7701.
        device.stop();
        Database kept(QStringLiteral("kept"), nullptr);
        kept.setFile(copy);
        QCOMPARE(itemCodes(kept), (QStringList{QStringLiteral("8801"), QStringLiteral("8802")}));
    }
};

QTEST_GUILESS_MAIN(TestTerminal)
#include "test_terminal.moc"
