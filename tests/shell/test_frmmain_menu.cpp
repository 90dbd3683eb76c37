/*
 * Checks the main menu TFrmMain against a new TestDevice per test: which screen each button opens
 * in each mode, the end question, and the title bar following the server connection. initTestCase
 * registers, for every screen the menu can open, a stub that only records its name in opened. A
 * click therefore shows which screen was requested without running it. Settings are written before
 * TFrmMain is built and the common dialogs are created after it; cleanup destroys the dialogs
 * before the device is reset.
 */
#include "shell/dialogs.h"
#include "shell/frmmain.h"
#include "shell/screens.h"
#include "support/dialogs.h"
#include "support/scriptedpeer.h"
#include "support/testdevice.h"

#include <QApplication>
#include <QFrame>
#include <QTest>
#include <QToolButton>

using namespace mvpda;
using namespace Qt::StringLiterals;

class TestFrmMainMenu : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDevice> device;
    // Screen names in click order, cleared before each round of clicks.
    QStringList opened;

    // A failing QVERIFY returns only from this helper; the test goes on with the failure recorded.
    void setting(const char* key, const QString& value) {
        QVERIFY(device->writeSettings({{key, value}}));
    }
    bool connected() { return device->terminal().link().Connected(); }
    static QColor titleColour(QWidget* form) {
        return form->findChild<QFrame*>(QStringLiteral("p_top"))->palette().color(QPalette::Window);
    }
    static void click(QWidget* form, const char* button) {
        QTest::mouseClick(form->findChild<QToolButton*>(QLatin1String(button)), Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase() {
        // The stub captures a pointer to a string literal, which lives for the whole program, so
        // it is still valid whenever a screen is opened.
        for (const char* form :
             {"FrmSale", "FrmCo_sale_ex", "FrmBuy", "FrmDs_Buy", "FrmStock", "FrmDs_Stock",
              "FrmCo_stock_ex", "FrmMm_bar", "FrmTt_web", "FrmPc", "FrmSelect"})
            RegisterScreen(QLatin1String(form),
                           [this, form](Terminal&) { opened << QLatin1String(form); });
    }
    void init() { device = std::make_unique<TestDevice>(); }
    void cleanup() {
        DestroyCommonDialogs();
        device.reset();
    }

    // Buttons are clicked as sale, buy, stock, event, web_buy, pc, select. Store mode opens
    // FrmBuy, FrmStock and FrmMm_bar. Meat mode opens FrmSale, FrmDs_Buy and FrmDs_Stock, and with
    // other firms' barcodes the sale and stock screens become the _ex ones while buy stays
    // FrmDs_Buy. The last three buttons open the same screens in every mode.
    void buttonsOpenTheScreensOfTheMode_data() {
        QTest::addColumn<QString>("mart");
        QTest::addColumn<QString>("exBar");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("store mode")
            << "1"
            << "0" << QStringList{u"FrmBuy"_s,    u"FrmStock"_s, u"FrmMm_bar"_s,
                                  u"FrmTt_web"_s, u"FrmPc"_s,    u"FrmSelect"_s};
        QTest::newRow("meat mode, production slips")
            << u"0"_s << u"0"_s << QStringList{u"FrmSale"_s,   u"FrmDs_Buy"_s, u"FrmDs_Stock"_s,
                                               u"FrmTt_web"_s, u"FrmPc"_s,     u"FrmSelect"_s};
        QTest::newRow("meat mode, other firms' barcodes")
            << u"0"_s << u"1"_s
            << QStringList{u"FrmCo_sale_ex"_s, u"FrmDs_Buy"_s, u"FrmCo_stock_ex"_s,
                           u"FrmTt_web"_s,     u"FrmPc"_s,     u"FrmSelect"_s};
    }
    void buttonsOpenTheScreensOfTheMode() {
        QFETCH(QString, mart);
        QFETCH(QString, exBar);
        QFETCH(QStringList, expected);
        setting("mart_fg", mart);
        setting("ex_bar_fg", exBar);
        TFrmMain main(device->terminal(), device->root());
        CreateCommonDialogs(device->terminal());
        main.show();
        opened.clear();
        for (const char* button :
             {"b_sale", "b_buy", "b_stock", "b_event", "b_web_buy", "b_pc", "b_select"})
            click(&main, button); // a disabled button opens nothing
        // Seven clicks give six names because exactly one of b_sale and b_event is enabled, as the
        // next two checks show.
        QCOMPARE(opened, expected);
        QCOMPARE(main.findChild<QToolButton*>(QStringLiteral("b_sale"))->isEnabled(),
                 mart != QLatin1String("1"));
        QCOMPARE(main.findChild<QToolButton*>(QStringLiteral("b_event"))->isEnabled(),
                 mart == QLatin1String("1"));
    }

    // Closing the question with b_close is the no answer: the menu stays visible.
    void endQuestionAnsweredNoKeepsRunning() {
        setting("mart_fg", QStringLiteral("1"));
        TFrmMain main(device->terminal(), device->root());
        CreateCommonDialogs(device->terminal());
        main.show();
        QString asked;
        whenShown(QStringLiteral("FrmMsg"), [&](QDialog* msg) {
            asked = msg->findChild<QWidget*>(QStringLiteral("MemoMsg"))
                        ->property("plainText")
                        .toString();
            QTest::mouseClick(msg->findChild<QWidget*>(QStringLiteral("b_close")), Qt::LeftButton);
        });
        click(&main, "b_close");
        QVERIFY(asked.contains(QStringLiteral("종료하시겠습니까?")));
        QVERIFY(main.isVisible());
    }

    // "확인" on the end question ends the program: the main menu closes and the application's
    // event loop, run here as the program runs it, returns.
    void endQuestionAnsweredYesEndsTheProgram() {
        setting("mart_fg", QStringLiteral("1"));
        TFrmMain main(device->terminal(), device->root());
        CreateCommonDialogs(device->terminal());
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        whenShown(QStringLiteral("FrmMsg"), [](QDialog* msg) {
            QTest::mouseClick(msg->findChild<QWidget*>(QStringLiteral("b_ok")), Qt::LeftButton);
        });
        // The click is queued so it runs inside the exec below; confirming must then end that loop
        // with status 0. The 10-second timer ends it with 99 instead, so a menu that keeps running
        // fails the comparison rather than hanging the test.
        QTimer::singleShot(0, &main, [&main] { click(&main, "b_close"); });
        QTimer stillRunning; // ends the loop with another status if the program keeps running
        stillRunning.setSingleShot(true);
        connect(&stillRunning, &QTimer::timeout, this, [] { QCoreApplication::exit(99); });
        stillRunning.start(10000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!main.isVisible());
    }

    void titleBarFollowsTheServer() {
        // The peer listens on a local port that becomes srv_port, so the menu connects to it once
        // shown.
        auto peer = std::make_unique<ScriptedPeer>();
        const quint16 port = peer->port();
        setting("srv_port", QString::number(port));
        TFrmMain main(device->terminal(), device->root());
        CreateCommonDialogs(device->terminal());
        main.show();
        QTRY_VERIFY_WITH_TIMEOUT(connected(), 5000);
        QCOMPARE(titleColour(&main), QColor(0, 0, 160));

        peer.reset(); // the server stops
        QTRY_VERIFY_WITH_TIMEOUT(!connected(), 5000);
        QCOMPARE(titleColour(&main), QColor(255, 0, 0));

        peer = std::make_unique<ScriptedPeer>();
        // The new peer's server is closed and listens again on the old port, so the terminal
        // reconnects to the address it already holds.
        peer->server.close();
        QVERIFY(peer->server.listen(QHostAddress::LocalHost, port)); // and starts again
        QTRY_VERIFY_WITH_TIMEOUT(connected(), 5000);
        QCOMPARE(titleColour(&main), QColor(0, 0, 160));

        // "PC 연결" confirmed: red at once, connected again within about a second.
        whenShown(QStringLiteral("FrmMsg"), [](QDialog* msg) {
            QTest::mouseClick(msg->findChild<QWidget*>(QStringLiteral("b_ok")), Qt::LeftButton);
        });
        // Confirming the question from p_network drops the link at once, which is checked without
        // waiting, and the terminal then reconnects by itself.
        click(&main, "p_network");
        QVERIFY(!connected());
        QCOMPARE(titleColour(&main), QColor(255, 0, 0));
        QTRY_VERIFY_WITH_TIMEOUT(connected(), 5000);
    }
};

QTEST_MAIN(TestFrmMainMenu)
#include "test_frmmain_menu.moc"
