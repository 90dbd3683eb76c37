/*
 * Drives the start-up steps inside a fresh device root per test, since init replaces dir.
 * PrepareConfig reads or creates the file at ConfigFile(root) and fills DevicePaths from its "dir"
 * base, so it must run before CreateFolders makes the folders those paths name.
 * KeepWithinDeviceRoot swaps a base that leads outside the root for DefaultBaseDir, and
 * IsAlreadyRunning holds a lock file so only one instance runs. Paths keep the device's backslash
 * form until NativePath maps them under the root. Each step returns an empty optional on success
 * and an error carrying a message otherwise.
 */
#include "core/device.h"
#include "core/ini.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/startup.h"

#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;

class TestStartup : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QString root() const { return dir->path(); }

private Q_SLOTS:
    void init() { dir = std::make_unique<QTemporaryDir>(); }

    // On a fresh root, PrepareConfig stores the default base and top "0", then derives the
    // database and settings paths from that base. CreateFolders makes the base plus Data, Log,
    // User and New, but does not create the settings file itself.
    void freshDeviceGetsConfigAndFolders() {
        DevicePaths paths;
        QVERIFY(!PrepareConfig(root(), paths));
        const QString config = ConfigFile(root());
        QCOMPARE(IniRead(config, CommonSection, QStringLiteral("dir"), QString()),
                 QStringLiteral("\\Flash Disk\\Mivo\\"));
        QCOMPARE(IniRead(config, CommonSection, QStringLiteral("top"), QString()),
                 QStringLiteral("0"));
        QCOMPARE(paths.databaseFile, QStringLiteral("\\Flash Disk\\Mivo\\Data\\mvPda.db"));
        QCOMPARE(paths.settingsFile, QStringLiteral("\\Flash Disk\\Mivo\\User\\mvPda.ini"));
        QVERIFY(!CreateFolders(paths));
        for (const char* folder : {"Flash Disk/Mivo", "Flash Disk/Mivo/Data", "Flash Disk/Mivo/Log",
                                   "Flash Disk/Mivo/User", "Flash Disk/Mivo/New"})
            QVERIFY2(QFileInfo(QDir(root()).filePath(QLatin1String(folder))).isDir(), folder);
        QVERIFY(!QFileInfo::exists(NativePath(root(), paths.settingsFile)));
    }

    // A base without a trailing backslash is joined as is: "\Mivo" plus "Data\" gives
    // "\MivoData\", and that folder is created at the root.
    void baseWithoutBackslashGluesFolderNames() {
        QVERIFY(IniWrite(ConfigFile(root()), CommonSection, QStringLiteral("dir"),
                         QStringLiteral("\\Mivo")));
        DevicePaths paths;
        QVERIFY(!PrepareConfig(root(), paths));
        QCOMPARE(paths.dataDir, QStringLiteral("\\MivoData\\"));
        QVERIFY(!CreateFolders(paths));
        QVERIFY(QFileInfo(QDir(root()).filePath(QStringLiteral("MivoData"))).isDir());
    }

    // "\Flash Disk\..\Mivo\" resolves inside the root and is kept. Paths that climb above the
    // root, and a native folder elsewhere, are replaced. The refusal message quotes the base, only
    // paths.baseDir changes, and the stored value in the config file is left as it was.
    void baseOutsideTheDeviceRootIsNotUsed_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("kept");
        QTest::newRow("default") << "\\Flash Disk\\Mivo\\" << true;
        QTest::newRow("up and down again, inside") << "\\Flash Disk\\..\\Mivo\\" << true;
        QTest::newRow("without the backslash") << "\\Mivo" << true;
        QTest::newRow("up past the root") << "\\..\\..\\..\\x\\" << false;
        QTest::newRow("base itself above the root") << "\\x\\..\\.." << false;
        QTest::newRow("native folder elsewhere")
            << QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/mvpda-elsewhere/") << false;
    }
    void baseOutsideTheDeviceRootIsNotUsed() {
        QFETCH(QString, base);
        QFETCH(bool, kept);
        QVERIFY(IniWrite(ConfigFile(root()), CommonSection, QStringLiteral("dir"), base));
        DevicePaths paths;
        QVERIFY(!PrepareConfig(root(), paths));
        const std::optional<QString> refused = KeepWithinDeviceRoot(paths);
        QCOMPARE(!refused, kept);
        QCOMPARE(paths.baseDir, kept ? base : DefaultBaseDir);
        if (refused)
            QVERIFY(refused->contains(base));
        // config.ini keeps what it held.
        QCOMPARE(IniRead(ConfigFile(root()), CommonSection, QStringLiteral("dir"), QString()),
                 base);
    }

    // An absolute native path is returned untouched. A device path has its backslashes turned into
    // slashes and is placed under the given root.
    void nativeAbsoluteBaseIsUsedAsItIs() {
        const QString native = root() + QStringLiteral("/elsewhere/");
        QCOMPARE(NativePath(root(), native + QStringLiteral("Data/")),
                 native + QStringLiteral("Data/"));
        QCOMPARE(NativePath(QStringLiteral("/r"), QStringLiteral("\\Flash Disk\\Mivo\\alarm.wav")),
                 QStringLiteral("/r/Flash Disk/Mivo/alarm.wav"));
    }

    // The config location lies below a plain file, so it cannot be created; PrepareConfig returns
    // an error whose message contains "설정 파일".
    void unwritableConfigEndsTheStart() {
        QFile blocker(QDir(root()).filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        DevicePaths paths;
        const auto error = PrepareConfig(blocker.fileName() + QStringLiteral("/device"), paths);
        QVERIFY(error);
        QVERIFY(error->message.contains(QStringLiteral("설정 파일")));
    }

    // A plain file sits where the Flash Disk/Mivo folder belongs, so CreateFolders fails with a
    // message containing "폴더".
    void folderThatCannotBeCreatedEndsTheStart() {
        DevicePaths paths;
        QVERIFY(!PrepareConfig(root(), paths));
        QVERIFY(QDir().mkpath(QDir(root()).filePath(QStringLiteral("Flash Disk"))));
        QFile blocker(QDir(root()).filePath(QStringLiteral("Flash Disk/Mivo")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto error = CreateFolders(paths);
        QVERIFY(error);
        QVERIFY(error->message.contains(QStringLiteral("폴더")));
    }

    // The first call takes the lock, returns false and hands the lock out through the pointer.
    // While it lives, a second call returns true and leaves its pointer empty. Once the first lock
    // is released, a new call succeeds.
    void secondInstanceIsRefusedWhileTheFirstLives() {
        std::unique_ptr<QLockFile> first;
        QVERIFY(!IsAlreadyRunning(root(), QStringLiteral("mvPDA"), first));
        QVERIFY(first);
        std::unique_ptr<QLockFile> second;
        QVERIFY(IsAlreadyRunning(root(), QStringLiteral("mvPDA"), second));
        QVERIFY(!second);
        first.reset();
        QVERIFY(!IsAlreadyRunning(root(), QStringLiteral("mvPDA"), second));
    }

    void lockOfACrashedInstanceIsTakenOver() {
        QFile stale(QDir(root()).filePath(QStringLiteral("mvPDA.lock")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // pid, application name, host name: the layout QLockFile writes; no process has this pid.
        stale.write("2147483000\nmvpda\n" + QHostInfo::localHostName().toUtf8() + "\n");
        stale.close();
        std::unique_ptr<QLockFile> lock;
        // The stale file does not block start-up: IsAlreadyRunning reports no running instance and
        // returns a held lock.
        QVERIFY(!IsAlreadyRunning(root(), QStringLiteral("mvPDA"), lock));
        QVERIFY(lock);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
