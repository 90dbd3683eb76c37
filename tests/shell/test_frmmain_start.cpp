/*
 * Builds TFrmMain on a TestDevice root and checks startResult and startMessage, the labels and
 * size of the menu, and how the mode label follows mart_fg whether it is set before or after
 * construction. A root never started before must come up Running with no message and a built
 * database. Only a second instance or an unusable root stops the start; a damaged database still
 * runs but leaves a message.
 */
#include "shell/frmmain.h"
#include "support/snapshot.h"
#include "support/testdevice.h"

#include <QLabel>
#include <QTest>

using namespace mvpda;

// The main menu starts the terminal it presents and shows what the start found.
class TestFrmMainStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Default settings give store mode (마트용). The version label is fixed and the title starts with
    // "IP : ". The snapshot is taken after show so the form is laid out.
    void freshDeviceRootStartsReady() {
        TestDevice device;
        TFrmMain main(device.terminal(), device.root());
        QCOMPARE(main.startResult(), TFrmMain::Start::Running);
        QCOMPARE(main.startMessage(), QString());
        QVERIFY(device.db().TableExists(QStringLiteral("co_sale")));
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
        TestDevice device;
        QVERIFY(device.writeSettings({{"mart_fg", QStringLiteral("0")}}));
        TFrmMain main(device.terminal(), device.root());
        QCOMPARE(main.findChild<QLabel*>(QStringLiteral("L_mart_fg"))->text(),
                 QStringLiteral("육가공"));
        QVERIFY(!main.findChild<QWidget*>(QStringLiteral("b_event"))->isEnabled());
        QVERIFY(main.findChild<QWidget*>(QStringLiteral("b_sale"))->isEnabled());
    }

    // Settings loaded later (the settings screen) show on the menu at once.
    void loadedSettingsShowTheirMode() {
        TestDevice device;
        TFrmMain main(device.terminal(), device.root());
        QVERIFY(device.terminal().WriteSetting(QStringLiteral("mart_fg"), QStringLiteral("0")));
        device.terminal().LoadSettings();
        QCOMPARE(main.findChild<QLabel*>(QStringLiteral("L_mart_fg"))->text(),
                 QStringLiteral("육가공"));
    }

    // A database whose tt_web is a view instead of a table still starts Running, yet startMessage
    // must not be empty.
    void startResults_data() {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("result");
        QTest::newRow("second instance") << "instance" << int(TFrmMain::Start::AlreadyRunning);
        QTest::newRow("unusable root") << "root" << int(TFrmMain::Start::Failed);
        QTest::newRow("incomplete database") << "database" << int(TFrmMain::Start::Running);
    }
    void startResults() {
        QFETCH(QString, problem);
        QFETCH(int, result);
        TestDevice device;
        QString root = device.root();
        // A separate Terminal, so the device's own one can stay running as the other instance or
        // hold the database.
        Terminal terminal;
        if (problem == QLatin1String("instance")) {
            QVERIFY(device.start());
        } else if (problem == QLatin1String("root")) {
            // A plain file is passed as the root; the QFile closes at the end of this block but
            // the file stays on disk.
            QFile blocker(QDir(root).filePath(QStringLiteral("file")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            root = blocker.fileName();
        } else {
            QVERIFY(device.start());
            QVERIFY(device.db().ExecSql(device.db().QyInsert, QStringLiteral("drop table tt_web")));
            QVERIFY(device.db().ExecSql(device.db().QyInsert,
                                        QStringLiteral("create view tt_web as select 1 as key_")));
            // The device stops after the change so the new Terminal opens the altered database
            // itself.
            device.stop();
        }
        TFrmMain main(terminal, root);
        QCOMPARE(int(main.startResult()), result);
        QVERIFY(!main.startMessage().isEmpty());
    }
};

QTEST_MAIN(TestFrmMainStart)
#include "test_frmmain_start.moc"
