#include "core/appdb.h"
#include "core/globals.h"
#include "core/ini.h"
#include "core/settings.h"
#include "shell/frmmain.h"
#include "support/snapshot.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;

class TestFrmMainStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void freshDeviceRootStartsReady() {
        QTemporaryDir dir;
        TFrmMain main(dir.path());
        QCOMPARE(main.startResult(), TFrmMain::Start::Running);
        const QDir root(dir.path());
        QVERIFY(QFileInfo::exists(root.filePath(QStringLiteral("config.ini"))));
        for (const char* folder : {"Data", "Log", "User", "New"})
            QVERIFY(
                QFileInfo(root.filePath(QStringLiteral("Flash Disk/Mivo/") + QLatin1String(folder)))
                    .isDir());
        QVERIFY(QFileInfo::exists(root.filePath(QStringLiteral("Flash Disk/Mivo/Data/mvPda.db"))));
        QVERIFY(Database1().TableExists(QStringLiteral("co_sale")));
        QVERIFY(Database1().TableExists(QStringLiteral("mm_items")));
        QCOMPARE(Today, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QVERIFY(Settings.mart_fg);
        QCOMPARE(main.findChild<QLabel*>(QStringLiteral("L_mart_fg"))->text(),
                 QStringLiteral("마트용"));
        QCOMPARE(main.findChild<QLabel*>(QStringLiteral("L_ver"))->text(),
                 QStringLiteral("Ver.15.4.4.1"));
        QVERIFY(main.findChild<QLabel*>(QStringLiteral("L_title"))
                    ->text()
                    .startsWith(QStringLiteral("IP : ")));
        QCOMPARE(main.size(), QSize(240, 340));
        main.show();
        saveSnapshot(&main, QStringLiteral("FrmMain"));
    }

    void meatModeFromSettings() {
        QTemporaryDir dir;
        { TFrmMain first(dir.path()); }
        QVERIFY(IniWrite(dir.filePath(QStringLiteral("Flash Disk/Mivo/User/mvPda.ini")),
                         CommonSection, QStringLiteral("mart_fg"), QStringLiteral("0")));
        TFrmMain main(dir.path());
        QCOMPARE(main.findChild<QLabel*>(QStringLiteral("L_mart_fg"))->text(),
                 QStringLiteral("육가공"));
        QVERIFY(!main.findChild<QWidget*>(QStringLiteral("b_event"))->isEnabled());
        QVERIFY(main.findChild<QWidget*>(QStringLiteral("b_sale"))->isEnabled());
    }

    void secondInstanceTouchesNothing() {
        QTemporaryDir dir;
        TFrmMain first(dir.path());
        const QString newFolder = dir.filePath(QStringLiteral("Flash Disk/Mivo/New"));
        QVERIFY(QDir(newFolder).removeRecursively());
        TFrmMain second(dir.path());
        QCOMPARE(second.startResult(), TFrmMain::Start::AlreadyRunning);
        QVERIFY(!QFileInfo::exists(newFolder));
        QVERIFY(Database1().TableExists(QStringLiteral("co_sale")));
    }

    void unusableRootFailsCleanly() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TFrmMain main(blocker.fileName());
        QCOMPARE(main.startResult(), TFrmMain::Start::Failed);
        QVERIFY(!main.startError().isEmpty());
    }
};

QTEST_MAIN(TestFrmMainStart)
#include "test_frmmain_start.moc"
