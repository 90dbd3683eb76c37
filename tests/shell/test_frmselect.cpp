/*
 * Tests the other-tasks menu on a started test device, with real screens of both modes registered.
 * Each test registers the screen sets it needs and starts the device with the mode's settings. It
 * opens the menu by name and acts on it from a callback registered with onShown. takeNextScreen
 * polls the top-level widgets for whatever dialog a button opens, records its object name, title
 * and whether its selection button is disabled, then rejects it so the menu regains control. The
 * update test runs the application's own event loop, catches the http URL handed to the desktop
 * services and checks that the loop ends with status 0.
 */
#include "meat/meatscreens.h"
#include "shell/dialogs.h"
#include "shell/forms.h"
#include "shell/frmmain.h"
#include "shell/frmselect.h"
#include "shell/screens.h"
#include "shell/shellscreens.h"
#include "store/storescreens.h"
#include "support/snapshot.h"
#include "support/testdevice.h"
#include "support/uidriver.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// Takes the pages the program asks the desktop to open, instead of a browser.
class PageCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL handed over, in arrival order; the update test expects exactly one.
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices::setUrlHandler invokes the handler by method name, so this slot's name must
    // match the string passed there.
    void openUrl(const QUrl& url) { opened << url; }
};

// What takeNextScreen records from one opened screen; the button test compares each field against
// the data row's expected list.
struct Opened {
    QString form;
    QString title;
    bool browse = false; // a lookup whose selection button shows "-" and cannot be pressed
};

// Catches the next screen a menu opens, keeps what it shows and closes it.
std::shared_ptr<std::optional<Opened>> takeNextScreen() {
    // Shared so the timer lambda can fill it after this function has returned; the caller expects
    // it filled by the time its tap returns.
    auto seen = std::make_shared<std::optional<Opened>>();
    // Parented to the application, not to the caller, so it survives until it finds a screen; it
    // then stops and deletes itself.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [seen, poll] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* screen = qobject_cast<QDialog*>(widget);
            // The menu stays open beneath the screen it opened, so it is skipped by name, as are
            // hidden or inactive dialogs.
            if (!screen || !screen->isVisible() || !screen->isActiveWindow() ||
                screen->objectName() == QLatin1String("FrmSelect"))
                continue;
            // Stopped before the reject so no further tick can inspect another dialog.
            poll->stop();
            poll->deleteLater();
            auto* title = screen->findChild<QLabel*>(u"L_title"_s);
            auto* ok = screen->findChild<QToolButton*>(u"b_ok"_s);
            *seen = Opened{screen->objectName(), title ? title->text() : QString(),
                           ok && ok->text() == QLatin1String("-") && !ok->isEnabled()};
            // Rejecting closes the screen, which returns control to the menu so the next button
            // can be tapped.
            screen->reject();
            return;
        }
    });
    // Checks every 10 ms until a screen appears.
    poll->start(10);
    return seen;
}

// The menu's buttons in the order the test taps them; each data row's expected and disabled lists
// follow this order.
const char* const Buttons[] = {"b_sale",   "b_buy", "b_stock",    "b_cust",
                               "b_id_mst", "b_com", "b_mm_items", "b_bar_prn"};

} // namespace

// The other-tasks menu on a started terminal with the real screens of both modes.
class TestFrmSelect : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDevice> device;

    // CreateCommonDialogs needs the started terminal; cleanup destroys the dialogs before the
    // device.
    void start(std::initializer_list<TestDevice::Setting> settings) {
        QVERIFY(device->start(settings));
        CreateCommonDialogs(device->terminal());
    }
    // The callback is registered before the menu opens because OpenScreen shows the menu during
    // the call. Closing the menu when work leaves it open lets OpenScreen return.
    void onMenu(const std::function<void(QDialog*)>& work) {
        onShown(u"FrmSelect"_s, [&](QDialog* menu) {
            work(menu);
            if (menu->isVisible())
                tap(menu, "b_close");
        });
        QVERIFY(OpenScreen(device->terminal(), u"FrmSelect"_s));
    }

private Q_SLOTS:
    // A fresh device per test, so settings written by one test never reach the next.
    void init() { device = std::make_unique<TestDevice>(); }
    void cleanup() {
        // Destroyed before the device whose terminal they were created for.
        DestroyCommonDialogs();
        device.reset();
    }

    // Runs before any screen is registered: a button whose screen the program does not have
    // tells so, on both menus.
    void missingScreenIsTold() {
        // The setting is written and the main form built with no screens registered, so both menus
        // meet buttons whose screens the program lacks.
        QVERIFY(device->writeSettings({{"mart_fg", u"1"_s}}));
        TFrmMain main(device->terminal(), device->root());
        CreateCommonDialogs(device->terminal());
        main.show();
        {
            // Scoped to catch only the message from this one tap.
            NextMessage said;
            tap(&main, "b_buy");
            QCOMPARE(said.text(), u"사용할 수 없는 화면입니다."_s);
        }
        onShown(u"FrmSelect"_s, [](QDialog* menu) {
            NextMessage said;
            tap(menu, "b_mm_items");
            QCOMPARE(said.text(), u"사용할 수 없는 화면입니다."_s);
            tap(menu, "b_close");
        });
        // Constructed directly by its class, since no screen is registered under that name yet.
        OpenForm<TFrmSelect>(device->terminal(), u"FrmSelect"_s);
    }

    // mart_fg selects store mode (1) or meat mode (0); in meat mode ex_bar_fg picks the sales and
    // stock screens. Expected lists only the enabled buttons, in Buttons order: five of eight in
    // store mode, seven in meat mode.
    void buttonsOpenTheListsOfTheMode_data() {
        QTest::addColumn<QString>("mart");
        QTest::addColumn<QString>("exBar");
        QTest::addColumn<QList<Opened>>("expected");
        QTest::addColumn<QStringList>("disabled");
        const Opened customers{u"FrmFindCust"_s, u"조회업무 > 회원 검색"_s, true};
        const Opened idNumbers{u"FrmDs_id_mst"_s, u"조회업무 > 개체마스타 검색"_s};
        const Opened vendors{u"FrmMm_com"_s, u"조회업무 > 거래처 검색"_s, true};
        const Opened items{u"FrmMm_items"_s, u"마스타 조회"_s};
        QTest::newRow("store mode")
            << u"1"_s << u"0"_s
            << QList<Opened>{{u"FrmBuy_view"_s, u"매입내역 조회"_s},
                             {u"FrmStock_view"_s, u"조회업무 > 재고내역 조회"_s},
                             vendors,
                             items,
                             {u"FrmTt_BarPrint"_s, u"바코드 출력"_s}}
            << QStringList{u"b_sale"_s, u"b_cust"_s, u"b_id_mst"_s};
        QTest::newRow("meat mode, production slips")
            << u"0"_s << u"0"_s
            << QList<Opened>{{u"FrmDs_sale_tt"_s, u"조회업무 > 판매내역 조회"_s},
                             {u"FrmDs_Buy_view"_s, u"매입업무 > 매입내역 조회"_s},
                             {u"FrmDs_Stock_view"_s, u"재고업무 > 재고내역 조회"_s},
                             customers,
                             idNumbers,
                             vendors,
                             items}
            << QStringList{u"b_bar_prn"_s};
        QTest::newRow("meat mode, other firms' barcodes")
            << u"0"_s << u"1"_s
            << QList<Opened>{{u"FrmCo_sale_ex_view"_s, u"조회업무 > 판매내역 조회"_s},
                             {u"FrmDs_Buy_view"_s, u"매입업무 > 매입내역 조회"_s},
                             {u"FrmCo_stock_ex_view"_s, u"재고업무 > 재고내역 조회"_s},
                             customers,
                             idNumbers,
                             vendors,
                             items}
            << QStringList{u"b_bar_prn"_s};
    }
    void buttonsOpenTheListsOfTheMode() {
        QFETCH(QString, mart);
        QFETCH(QString, exBar);
        QFETCH(QList<Opened>, expected);
        QFETCH(QStringList, disabled);
        // All three sets are registered so every enabled button finds its screen in either mode.
        RegisterShellScreens();
        RegisterStoreScreens();
        RegisterMeatScreens();
        start({{"mart_fg", mart}, {"ex_bar_fg", exBar}});
        QList<Opened> opened;
        onMenu([&](QDialog* menu) {
            QCOMPARE(menu->size(), QSize(240, 340));
            QCOMPARE(control<QLabel>(menu, "L_title")->text(), u"기타 업무"_s);
            saveSnapshot(menu,
                         mart == QLatin1String("1") ? u"FrmSelect_store"_s : u"FrmSelect_meat"_s);
            QStringList off;
            // Disabled names are gathered in Buttons order, so the comparison also checks their
            // order.
            for (const char* button : Buttons)
                if (!control<QToolButton>(menu, button)->isEnabled())
                    off << QLatin1String(button);
            QCOMPARE(off, disabled);
            for (const char* button : Buttons) {
                if (!control<QToolButton>(menu, button)->isEnabled())
                    continue;
                // Armed before the tap, because the screen opens during it.
                const auto seen = takeNextScreen();
                tap(menu, button);
                QVERIFY2(seen->has_value(), button);
                opened << **seen;
            }
        });
        // Sizes are compared first so opened[i] stays in range in the loop.
        QCOMPARE(opened.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(opened[i].form, expected[i].form);
            QCOMPARE(opened[i].title, expected[i].title);
            QCOMPARE(opened[i].browse, expected[i].browse);
        }
    }

    // With update_url empty the page is built from srv_ip with a fixed port and path; otherwise
    // update_url is opened as given.
    void updateOpensThePageAndEndsTheProgram_data() {
        QTest::addColumn<QString>("serverIp");
        QTest::addColumn<QString>("updateUrl");
        QTest::addColumn<QUrl>("page");
        QTest::newRow("the PC server's page")
            << u"192.168.0.10"_s << QString() << QUrl(u"http://192.168.0.10:9880/mivo/pda.html"_s);
        QTest::newRow("an update server of its own")
            << u"192.168.0.10"_s << u"http://update.example.com/mivo/pda.html"_s
            << QUrl(u"http://update.example.com/mivo/pda.html"_s);
        // Nothing answers there: the program does not wait for the page.
        QTest::newRow("no network")
            << u"10.255.255.1"_s << QString() << QUrl(u"http://10.255.255.1:9880/mivo/pda.html"_s);
    }
    // "버전 업그레이드" opens the update page and, a second later, the application's event loop,
    // run here as the program runs it, returns: the program ends.
    void updateOpensThePageAndEndsTheProgram() {
        QFETCH(QString, serverIp);
        QFETCH(QString, updateUrl);
        QFETCH(QUrl, page);
        RegisterShellScreens();
        start({{"srv_ip", serverIp}, {"update_url", updateUrl}});
        PageCatcher browser;
        // http URLs go to the catcher instead of a browser; the handler is removed after the loop
        // so it does not outlive this test.
        QDesktopServices::setUrlHandler(u"http"_s, &browser, "openUrl");
        // Counts aboutToQuit emissions; exactly one shows the program ended by itself.
        QSignalSpy ending(qApp, &QCoreApplication::aboutToQuit);
        QElapsedTimer sinceTap;
        onShown(u"FrmSelect"_s, [&](QDialog* menu) {
            // Started just before the tap, so the elapsed time runs from the tap to the end of the
            // loop.
            sinceTap.start();
            tap(menu, "b_new");
        });
        // Queued with a zero delay so the menu opens inside the event loop started below, not
        // before it.
        QTimer::singleShot(0, this, [this] { OpenScreen(device->terminal(), u"FrmSelect"_s); });
        QTimer stillRunning; // ends the loop with another status if the program keeps running
        stillRunning.setSingleShot(true);
        // Status 99 tells a timeout apart from the program's own exit with 0.
        connect(&stillRunning, &QTimer::timeout, this, [] { QCoreApplication::exit(99); });
        stillRunning.start(10000);
        const int status = QApplication::exec();
        QDesktopServices::unsetUrlHandler(u"http"_s);
        QCOMPARE(status, 0);
        QCOMPARE(ending.count(), 1);
        QCOMPARE(browser.opened, QList<QUrl>{page});
        QVERIFY(sinceTap.elapsed() >= 900); // the browser has a moment to start
        // The menu form has been destroyed by the time the loop returns.
        QVERIFY(!FormExists(u"FrmSelect"_s));
    }
};

QTEST_MAIN(TestFrmSelect)
#include "test_frmselect.moc"
