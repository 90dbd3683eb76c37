#include "link/linkscreens.h"
#include "store/storescreens.h"
#include "support/demopc.h"
#include "support/runningterminal.h"
#include "support/snapshot.h"
#include "support/testsql.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// The demo's 신라면 has five prices of other shops.
const QString DemoItem = u"8801043001014"_s;
// An item the PC's master does not know, with one price of another shop.
const QString NewItem = u"8809990000011"_s;
const QString NewItemName = u"제주 감귤 주스 1.5L"_s;

QString status(QDialog* form) {
    return control<QLabel>(form, "L_Cnt")->text();
}

QString text(QDialog* form, const char* name) {
    return control<QLineEdit>(form, name)->text();
}

} // namespace

// The web purchase-price lookup against the real PC server and its demo prices.
class TestWebPriceEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lookupAndApplyReachTheShop() {
        DemoPc pc;
        QVERIFY(pc.start());
        execSql(pc.db(),
                u"insert into web_price (shop_cd, shop_nm, item_cd, item_nm, buy_dt, buy_pp, "
                u"buy_cnt, sale_pp, tax_fg, event_fg, ad_si_do, shop_size) values ('W20001', "
                u"'한라마트', ?, ?, '2026-12-01', 2400, 30, 3200, '1', '0', '제주', '51-100')"_s,
                {NewItem, NewItemName});
        RunningTerminal terminal;
        terminal.start(pc.port(), {{"com_cd", u"000101"_s}, {"com_nm", u"demo vendor"_s}});
        if (QTest::currentTestFailed())
            return;
        RegisterLinkScreens();
        RegisterStoreScreens();
        Terminal& device = terminal.device.terminal();

        // From the main menu: no code, the operator scans one.
        onShown(u"FrmTt_web"_s, [&](QDialog* form) {
            scanInto(control<QLineEdit>(form, "e_find_cd"), DemoItem);
            QCOMPARE(status(form), u"웹 조회완료  건수:5"_s);
            auto* grid = control<QTableWidget>(form, "StringGrid1");
            QCOMPARE(grid->item(0, 3)->text(), u"3,180"_s);
            QCOMPARE(text(form, "e_max_cost_pp"), u"3,400"_s);
            QCOMPARE(text(form, "e_min_sale_pp"), u"4,290"_s);
            QCOMPARE(text(form, "e_max_sale_pp"), u"4,600"_s);
            saveSnapshot(form, u"FrmTt_web_demo"_s);
            control<QComboBox>(form, "c_size")->setCurrentIndex(2); // 51-100평
            scanInto(control<QLineEdit>(form, "e_find_cd"), DemoItem);
            QCOMPARE(status(form), u"웹 조회완료  건수:1"_s);
            QCOMPARE(grid->item(0, 1)->text(), u"51-100"_s);
            tap(form, "b_close");
        });
        device.shared().ScreenTitle = u"매입가(웹)조회"_s;
        QVERIFY(OpenScreen(device, u"FrmTt_web"_s));

        // From the purchase entry: the prices taken over show when the entry looks the item up
        // again.
        std::shared_ptr<QStringList> asked;
        onShown(u"FrmBuy"_s, [&](QDialog* form) {
            scanInto(control<QLineEdit>(form, "e_find_cd"), NewItem);
            onShown(u"FrmTt_web"_s, [&](QDialog* web) {
                QTRY_COMPARE(status(web), u"웹 조회완료  건수:1"_s);
                asked = answerQuestion(true);
                tap(web, "b_myShop");
            });
            tap(form, "b_web");
            QTRY_COMPARE(text(form, "e_item_nm"), NewItemName);
            QCOMPARE(text(form, "e_cost_tt").trimmed(), u"2,400"_s);
            QCOMPARE(text(form, "e_sale_tt").trimmed(), u"3,200"_s);
            tap(form, "b_close");
        });
        QVERIFY(OpenScreen(device, u"FrmBuy"_s));
        QVERIFY(asked && !asked->isEmpty());
        QCOMPARE(queryRows(terminal.device.db(),
                           u"select item_cd, cost_pp, sale_pp, profit_rto from mm_items "
                           u"where item_cd = '"_s +
                               NewItem + u"'"_s),
                 QStringList{NewItem + u"|2400|3200|25"_s});
        // The PC stored the new item and answered, which empties the terminal's new items.
        QTRY_COMPARE(queryRows(pc.db(), u"select item_cd, cost_pp, sale_pp from up_mm_new_items"_s),
                     QStringList{NewItem + u"|2400|3200"_s});
        QTRY_COMPARE(queryRows(terminal.device.db(), u"select count(*) from mm_new_items"_s),
                     QStringList{u"0"_s});

        // An item the PC's master holds: the PC takes the applied prices into its master, so the
        // entry's look-up again, which the PC answers, shows them.
        QString cost;
        QString sale;
        onShown(u"FrmBuy"_s, [&](QDialog* form) {
            scanInto(control<QLineEdit>(form, "e_find_cd"), DemoItem);
            onShown(u"FrmTt_web"_s, [&](QDialog* web) {
                QTRY_VERIFY(status(web).startsWith(u"웹 조회완료"_s));
                auto* grid = control<QTableWidget>(web, "StringGrid1");
                cost = grid->item(0, 3)->text();
                sale = grid->item(0, 4)->text();
                asked = answerQuestion(true);
                tap(web, "b_myShop");
            });
            tap(form, "b_web");
            QTRY_COMPARE(text(form, "e_cost_tt").trimmed(), cost);
            QCOMPARE(text(form, "e_sale_tt").trimmed(), sale);
            tap(form, "b_close");
        });
        QVERIFY(OpenScreen(device, u"FrmBuy"_s));
        QVERIFY(!cost.isEmpty());
    }
};

QTEST_MAIN(TestWebPriceEndToEnd)
#include "test_webprice_e2e.moc"
