/*
 * Drives the purchase entry screen through its widgets on a started main form whose PC link goes
 * to a ScriptedPeer on loopback. Each test then checks the widgets and the rows in tt_buy,
 * mm_new_items and mm_items. start() writes the settings and waits for the link, pcKnows() scripts
 * the answer to an item lookup, and onBuy() opens FrmBuy and runs the test body inside it. The
 * helpers entry, scan and buy follow the screen's focus chain, from code to buy price, rate, sale
 * price and quantity, and assert at each step that focus is where typing will go. Pressing Enter
 * on the quantity is what saves a row.
 */
#include "shell/frmmain.h"
#include "shell/screens.h"
#include "store/frmbuy.h"
#include "store/storescreens.h"
#include "support/pcitem.h"
#include "support/scriptedpeer.h"
#include "support/snapshot.h"
#include "support/testdevice.h"
#include "support/testsql.h"
#include "support/uidriver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// The default vendor code that start() writes to the settings.
const QString Vendor = QStringLiteral("000101");
// The barcode that pcKnows() is usually called for.
const QString Code = QStringLiteral("8801234567890");

QLineEdit* edit(QDialog* form, const char* name) {
    return control<QLineEdit>(form, name);
}

QString focusName() {
    // Gives an empty name when no widget has focus, so any comparison against a field name then
    // fails.
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// The number an edit holds, whichever way it is shown.
QString value(QDialog* form, const char* name) {
    // Parsing through NormalizeNum makes "1,250" padded to 19 characters and a plain "1250"
    // compare equal; text that does not parse becomes a phrase no expectation uses.
    return NormalizeNum(edit(form, name)->text()).value_or(QStringLiteral("not a number"));
}

// Types into the focused edit over what it selected on entry, then presses Enter.
void entry(QDialog* form, const char* name, const QString& text) {
    QCoreApplication::processEvents(); // the selection made on entry
    // Checking focus first makes a test fail where the screen's focus chain differs, instead of
    // typing into the wrong field.
    QCOMPARE(focusName(), QLatin1String(name));
    QLineEdit* field = edit(form, name);
    // The screen selects the whole text on entry, and this check is what lets the typing replace
    // the old value instead of appending to it.
    QCOMPARE(field->selectedText(), field->text());
    typeText(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents(); // keys the screen pressed
}

void scan(QDialog* form, const QString& code) {
    entry(form, "e_find_cd", code);
}

// A looked-up item through buy price, rate (Enter, Enter keeps what is shown) and quantity.
void buy(QDialog* form, const QString& price, const QString& count) {
    // The quantity's Enter is the save, so each call records or updates one row.
    entry(form, "e_buy_pp", price);
    QTest::keyClick(edit(form, "e_profit_rto"), Qt::Key_Return);
    QTest::keyClick(edit(form, "e_sale_pp"), Qt::Key_Return);
    entry(form, "e_buy_cnt", count);
}

// queryRows joins each row's columns with "|", so the expectations read as count|amount|back
// flag|tax|new item flag.
const char* const BuyRow = "select buy_cnt, buy_amt, back_fg, tax_amt, new_item_fg from tt_buy";

} // namespace

// The purchase entry driven through its widgets on a started terminal whose PC is a scripted
// peer on loopback.
class TestFrmBuy : public QObject {
    Q_OBJECT
    TestDevice device;
    // Built by start(); cleanup tears things down in reverse order of creation: common dialogs,
    // then the main form, the peer and the device.
    std::unique_ptr<TFrmMain> main;
    std::unique_ptr<ScriptedPeer> peer;

    Database& db() { return device.db(); }
    void start(const QString& vendor = Vendor) {
        // srv_port points the terminal at this test's peer; an empty vendor also clears com_nm,
        // which refusals() uses for its no-vendor case.
        QVERIFY(device.writeSettings(
            {{"srv_port", QString::number(peer->port())},
             {"mart_fg", QStringLiteral("1")},
             {"com_cd", vendor},
             {"com_nm", vendor.isEmpty() ? QString() : QStringLiteral("한빛상회")}}));
        main = std::make_unique<TFrmMain>(device.terminal(), device.root());
        // The test stops here unless the main form reached the running state.
        QVERIFY(main->startResult() == TFrmMain::Start::Running);
        CreateCommonDialogs(device.terminal());
        // Waits up to five seconds for the link to the peer before any screen is opened.
        QTRY_VERIFY_WITH_TIMEOUT(device.terminal().link().Connected(), 5000);
    }
    // The PC knows the item: cost 1000, sale 1500, stock 7, rate 33.33.
    void pcKnows(const QString& code, const QString& name = QStringLiteral("서울우유 1L")) {
        // Every x35 request is answered with this item, and that answer is how a scan gets the
        // item from the PC.
        peer->answer(QStringLiteral("x35"),
                     PcItemAnswer(code, name, u"1000"_s, u"1500"_s, u"7"_s, u"33.33"_s));
    }
    // Opens the screen, runs `work` on it and closes it unless `work` did.
    void onBuy(const std::function<void(QDialog*)>& work) {
        // The callback is registered before OpenForm so that it is in place when the form appears;
        // closing the form when work left it open is what lets OpenForm return.
        onShown(QStringLiteral("FrmBuy"), [&](QDialog* form) {
            work(form);
            if (form->isVisible())
                tap(form, "b_close");
        });
        OpenForm<TFrmBuy>(device.terminal(), QStringLiteral("FrmBuy"));
    }

private Q_SLOTS:
    void initTestCase() { RegisterStoreScreens(); }
    void init() {
        // Each test gets a fresh peer on its own port, and answerProbes answers the link's probes.
        peer = std::make_unique<ScriptedPeer>();
        peer->answerProbes();
    }
    void cleanup() {
        DestroyCommonDialogs();
        main.reset();
        peer.reset();
        device.reset();
    }

    void rateAndSalePriceFollowEachOther_data() {
        QTest::addColumn<QString>("buyPrice");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("rateBack");
        // The sale price is buy / (1 - rate/100) rounded to tens: 1000 / 0.75 = 1333.3 gives 1330,
        // and the rate shown back is (1330 - 1000) / 1330 = 24.81.
        QTest::newRow("1000 at 25") << "1000"
                                    << "25"
                                    << "1,330"
                                    << "24.81";
        // 996 / 0.8 = 1245 lies halfway between two tens and goes to the even 1240; the rate shown
        // back is 244 / 1240 = 19.68.
        QTest::newRow("996 at 20, half to even down") << "996"
                                                      << "20"
                                                      << "1,240"
                                                      << "19.68";
        // 1004 / 0.8 = 1255 goes up to the even 1260, and (1260 - 1004) / 1260 = 20.32.
        QTest::newRow("1004 at 20, half to even up") << "1004"
                                                     << "20"
                                                     << "1,260"
                                                     << "20.32";
        // At a rate of 100 or more the formula has no positive result, and both the sale price and
        // the rate read zero.
        QTest::newRow("rate 100 gives 0") << "1000"
                                          << "100"
                                          << "0"
                                          << "0.00";
        QTest::newRow("rate above 100 gives 0") << "1000"
                                                << "150"
                                                << "0"
                                                << "0.00";
        // A rate of zero or below leaves the PC's sale price of 1500, and the rate shown back is
        // (1500 - 1000) / 1500 = 33.33.
        QTest::newRow("rate 0 keeps the sale price") << "1000"
                                                     << "0"
                                                     << "1,500"
                                                     << "33.33";
        QTest::newRow("negative rate keeps it") << "1000"
                                                << "-5"
                                                << "1,500"
                                                << "33.33";
        // With buy 4500 and sale 1500, (1500 - 4500) / 1500 would be -200 %; the screen shows
        // -100.00.
        QTest::newRow("sale a third of buy") << "4500"
                                             << "0"
                                             << "1,500"
                                             << "-100.00";
    }
    void rateAndSalePriceFollowEachOther() {
        QFETCH(QString, buyPrice);
        QFETCH(QString, rate);
        QFETCH(QString, sale);
        QFETCH(QString, rateBack);
        start();
        pcKnows(Code);
        onBuy([&](QDialog* form) {
            scan(form, Code);
            entry(form, "e_buy_pp", buyPrice);
            entry(form, "e_profit_rto", rate);
            QCOMPARE(focusName(), QStringLiteral("e_sale_pp"));
            // While e_sale_pp has focus its text is plain digits, so the commas are removed from
            // the expectation; after Enter the text is formatted and padded.
            QCOMPARE(edit(form, "e_sale_pp")->text(), QString(sale).remove(u','));
            QTest::keyClick(edit(form, "e_sale_pp"), Qt::Key_Return);
            QCOMPARE(focusName(), QStringLiteral("e_buy_cnt"));
            QCOMPARE(edit(form, "e_sale_pp")->text(), sale.rightJustified(19));
            QCOMPARE(edit(form, "e_profit_rto")->text(), rateBack.rightJustified(19));
        });
    }

    void sameItemTwiceAccumulates() {
        start();
        pcKnows(Code);
        onBuy([&](QDialog* form) {
            scan(form, Code);
            QCOMPARE(edit(form, "e_item_nm")->text(), QStringLiteral("서울우유 1L"));
            buy(form, QStringLiteral("1250"), QStringLiteral("3"));
            // One row: 3 × 1250 = 3750 with tax 340.91, neither a return nor a new item.
            QCOMPARE(queryRows(db(), QLatin1String(BuyRow)), QStringList{u"3|3750|0|340.91|0"_s});
            QCOMPARE(focusName(), QStringLiteral("e_find_cd"));
            // After a save the screen is back on an empty code field, ready for the next scan.
            QCOMPARE(edit(form, "e_find_cd")->text(), QString());

            scan(form, Code);
            // Scanning an item already bought today brings back its recorded quantity and buy
            // price.
            QCOMPARE(value(form, "e_buy_cnt"), QStringLiteral("3"));
            QCOMPARE(value(form, "e_buy_pp"), QStringLiteral("1250"));
            // The quantity through the keypad, which saves at once.
            onShown(QStringLiteral("FrmKeypad"), [](QDialog* pad) {
                // The keypad shows the recorded 3 as the old value, and the 2 tapped is added to
                // it.
                QCOMPARE(control<QLineEdit>(pad, "e_old")->text(), QStringLiteral("3"));
                tap(pad, "b_2");
                tap(pad, "b_ok");
            });
            tap(form, "b_buy_cnt");
            // Lets the keypad's save finish before the database is read.
            QCoreApplication::processEvents();
            // The same row is updated to 3 + 2 = 5 at 1250, giving 6250, and no second row
            // appears.
            QCOMPARE(queryRows(db(), QLatin1String(BuyRow)), QStringList{u"5|6250|0|568.18|0"_s});
            QCOMPARE(value(form, "e_buy_cnt"), QStringLiteral("5"));
            QCOMPARE(value(form, "e_buy_amt"), QStringLiteral("6250"));
        });
    }

    void returnStoresANegativeQuantity() {
        start();
        pcKnows(Code);
        onBuy([&](QDialog* form) {
            // CheckBox2 puts the screen into return mode and sends focus back to the code field.
            QTest::mouseClick(control<QCheckBox>(form, "CheckBox2"), Qt::LeftButton);
            QCOMPARE(focusName(), QStringLiteral("e_find_cd"));
            scan(form, Code);
            entry(form, "e_buy_pp", QStringLiteral("1875"));
            QTest::keyClick(edit(form, "e_profit_rto"), Qt::Key_Return);
            QTest::keyClick(edit(form, "e_sale_pp"), Qt::Key_Return);
            entry(form, "e_buy_cnt", QStringLiteral("2"));
            // The return is stored with a negative quantity and amount and with back_fg 1.
            QCOMPARE(queryRows(db(), QLatin1String(BuyRow)), QStringList{u"-2|-3750|1|-340.9|0"_s});
            QCOMPARE(edit(form, "e_buy_amt")->text(), QStringLiteral("-3,750").rightJustified(19));
        });
    }

    void unknownCodeIsNamedAndCreated() {
        start();
        onBuy([&](QDialog* form) {
            scan(form, QStringLiteral("2000001")); // the PC does not answer: a second's wait
            // An unanswered lookup names the item 미등록 상품 and zeroes its stock, prices and
            // quantity.
            QCOMPARE(edit(form, "e_item_nm")->text(), QStringLiteral("미등록 상품"));
            for (const char* number : {"e_stock_cc", "e_buy_pp", "e_sale_pp", "e_buy_cnt"})
                QCOMPARE(value(form, number), QStringLiteral("0"));
            QCOMPARE(edit(form, "e_profit_rto")->text(), QStringLiteral("0.00").rightJustified(19));
            // The typed name, a buy price of 1500 and a rate of 25 give a sale price of 1500 /
            // 0.75 = 2000.
            entry(form, "e_item_nm", QStringLiteral("수제 소시지"));
            entry(form, "e_buy_pp", QStringLiteral("1500"));
            entry(form, "e_profit_rto", QStringLiteral("25"));
            QTest::keyClick(edit(form, "e_sale_pp"), Qt::Key_Return);
            saveSnapshot(form, QStringLiteral("FrmBuy-new-item"));
            entry(form, "e_buy_cnt", QStringLiteral("4"));
        });
        // 4 × 1500 = 6000 with tax 6000 / 11 = 545.45, and new_item_fg is 1 because the code was
        // unknown.
        QCOMPARE(queryRows(db(), QLatin1String(BuyRow)), QStringList{u"4|6000|0|545.45|1"_s});
        // The save also records the new item with the vendor from the settings, and adds it to
        // mm_items.
        QCOMPARE(
            queryRows(db(), QStringLiteral("select item_cd, item_nm, com_cd, cost_pp, sale_pp, "
                                           "profit_rto from mm_new_items")),
            QStringList{u"2000001|수제 소시지|000101|1500|2000|25"_s});
        QCOMPARE(queryRows(db(), QStringLiteral(
                                     "select item_cd, item_nm, cost_pp, sale_pp from mm_items")),
                 QStringList{u"2000001|수제 소시지|1500|2000"_s});
    }

    void dayTotalsCountThisDateAndVendor() {
        start();
        // One row on another date for this vendor and one today for another vendor; neither may
        // count in the day totals.
        execSql(db(),
                QStringLiteral("insert into tt_buy (buy_dt, com_cd, item_cd, buy_amt) values "
                               "('2001-01-01', '000101', '1', 99), (date('now', 'localtime'), "
                               "'999999', '2', 99)"));
        onBuy([&](QDialog* form) {
            // Read before any save, so the seeded rows must not count.
            QCOMPARE(control<QLabel>(form, "L_Cnt")->text(), QStringLiteral("금액:0  건수:0"));
            pcKnows(Code);
            scan(form, Code);
            buy(form, QStringLiteral("1250"), QStringLiteral("3"));
            pcKnows(QStringLiteral("8809999"), QStringLiteral("두부"));
            scan(form, QStringLiteral("8809999"));
            buy(form, QStringLiteral("1000"), QStringLiteral("1"));
            // 3750 + 1000 = 4750 over two saves.
            QCOMPARE(control<QLabel>(form, "L_Cnt")->text(), QStringLiteral("금액:4,750  건수:2"));
            saveSnapshot(form, QStringLiteral("FrmBuy-saved"));
        });
    }

    void codeNeedsFourCharacters_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("lookedUp");
        QTest::newRow("three") << "880" << false;
        // The lookup starts at four characters; with only three, the name stays empty and focus
        // stays on the code field.
        QTest::newRow("four") << "8801" << true;
    }
    void codeNeedsFourCharacters() {
        QFETCH(QString, code);
        QFETCH(bool, lookedUp);
        start();
        pcKnows(code);
        onBuy([&](QDialog* form) {
            scan(form, code);
            QCOMPARE(edit(form, "e_item_nm")->text(),
                     lookedUp ? QStringLiteral("서울우유 1L") : QString());
            QCOMPARE(focusName(),
                     lookedUp ? QStringLiteral("e_buy_pp") : QStringLiteral("e_find_cd"));
        });
        // The x35 frame carries the code, so its presence shows whether a lookup was sent.
        QCOMPARE(peer->frames().contains(QStringLiteral("x35|") + code), lookedUp);
    }

    void refusals_data() {
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("lookup without vendor") << ""
                                               << "e_find_cd"
                                               << "먼저 거래처를 선택하세요..";
        QTest::newRow("save without item") << Vendor << "e_buy_cnt"
                                           << "먼저 상품을 검색하세요..";
    }
    void refusals() {
        QFETCH(QString, vendor);
        QFETCH(QString, field);
        QFETCH(QString, message);
        // An empty vendor leaves the vendor button reading "거래처 미선택".
        start(vendor);
        pcKnows(Code);
        onBuy([&](QDialog* form) {
            QCOMPARE(control<QAbstractButton>(form, "b_com_nm")->text(),
                     vendor.isEmpty() ? QStringLiteral("거래처 미선택")
                                      : QStringLiteral("한빛상회"));
            QLineEdit* target = edit(form, field.toLatin1().constData());
            // A click gives the field focus as a user would, without going through the focus
            // chain.
            QTest::mouseClick(target, Qt::LeftButton);
            typeText(target, QStringLiteral("8801234"));
            // Created before the key press so that it reads the message this press shows.
            NextMessage said;
            QTest::keyClick(target, Qt::Key_Return);
            QCOMPARE(said.text(), message);
            // After either refusal the screen returns to the code field with no item shown.
            QCOMPARE(focusName(), QStringLiteral("e_find_cd"));
            QCOMPARE(edit(form, "e_item_nm")->text(), QString());
        });
        QCOMPARE(queryRows(db(), QStringLiteral("select count(*) from tt_buy")),
                 QStringList{u"0"_s});
    }

    // After "지움" the item is gone, whatever name is typed: nothing is recorded for no item.
    void saveAfterClearingWithANameTypedIsRefused() {
        start();
        pcKnows(Code);
        onBuy([&](QDialog* form) {
            scan(form, Code);
            // b_delete clears the looked-up item, and typing a name afterwards does not bring one
            // back.
            tap(form, "b_delete");
            QLineEdit* name = edit(form, "e_item_nm");
            QTest::mouseClick(name, Qt::LeftButton);
            typeText(name, QStringLiteral("수제 소시지"));
            QLineEdit* count = edit(form, "e_buy_cnt");
            QTest::mouseClick(count, Qt::LeftButton);
            typeText(count, QStringLiteral("3"));
            NextMessage said;
            QTest::keyClick(count, Qt::Key_Return);
            QCOMPARE(said.text(), QStringLiteral("먼저 상품을 검색하세요.."));
            QCOMPARE(focusName(), QStringLiteral("e_find_cd"));
        });
        // Neither a purchase nor a new item was written.
        for (const char* table : {"tt_buy", "mm_new_items"})
            QCOMPARE(
                queryRows(db(), QStringLiteral("select count(*) from ") + QLatin1String(table)),
                QStringList{u"0"_s});
    }

    // The purchase list can choose another vendor for the whole program or delete the purchase
    // looked up. Back on the entry, what is shown is what a save records.
    void entryAfterTheListFollowsWhatItChanged_data() {
        QTest::addColumn<QString>("inTheList");
        QTest::addColumn<QString>("vendorShown");
        QTest::addColumn<bool>("entryKept");
        QTest::addColumn<QStringList>("recorded"); // after 2 more are bought
        // The list switches the vendor to 000202, which clears the entry; the 2 bought next go
        // into a new row for that vendor, beside the earlier 3.
        QTest::newRow("vendor changed")
            << "vendor"
            << "다온유통" << false << QStringList{u"000101|3"_s, u"000202|2"_s};
        // Deleting the looked-up purchase clears the entry, so the 2 bought next start a fresh
        // row.
        QTest::newRow("looked-up purchase deleted")
            << "delete"
            << "한빛상회" << false << QStringList{u"000101|2"_s};
        // When the list changed nothing, the entry stays on the item with its 3, and the 2 bought
        // next add to it to make 5.
        QTest::newRow("only looked at") << ""
                                        << "한빛상회" << true << QStringList{u"000101|5"_s};
    }
    void entryAfterTheListFollowsWhatItChanged() {
        QFETCH(QString, inTheList);
        QFETCH(QString, vendorShown);
        QFETCH(bool, entryKept);
        QFETCH(QStringList, recorded);
        start();
        // Both vendors must be in mm_com for the list's lookup to find 000202 and show its name.
        execSql(db(), QStringLiteral("insert into mm_com (com_cd, com_nm) values ('000101', "
                                     "'한빛상회'), ('000202', '다온유통')"));
        pcKnows(Code);
        onBuy([&](QDialog* form) {
            scan(form, Code);
            buy(form, QStringLiteral("1250"), QStringLiteral("3"));
            scan(form, Code);
            // In the list, b_cancel deletes the purchase that was looked up, once the question is
            // answered yes.
            onShown(QStringLiteral("FrmBuy_view"), [&](QDialog* list) {
                if (inTheList == QLatin1String("vendor")) {
                    onShown(QStringLiteral("FrmMm_com"), [](QDialog* lookup) {
                        typeText(control<QLineEdit>(lookup, "e_find_cd"), QStringLiteral("000202"));
                        tap(lookup, "b_ok");
                    });
                    tap(list, "b_com_nm");
                } else if (inTheList == QLatin1String("delete")) {
                    answerQuestion(true);
                    tap(list, "b_cancel");
                }
                tap(list, "b_close");
            });
            tap(form, "b_find_data");
            QCOMPARE(control<QAbstractButton>(form, "b_com_nm")->text(), vendorShown);
            QCOMPARE(edit(form, "e_item_nm")->text(),
                     entryKept ? QStringLiteral("서울우유 1L") : QString());
            QCOMPARE(focusName(), QStringLiteral("e_find_cd"));
            saveSnapshot(form, QStringLiteral("FrmBuy-after-list"));
            if (!entryKept)
                scan(form, Code);
            else
                edit(form, "e_buy_pp")->setFocus();
            buy(form, QStringLiteral("1250"), QStringLiteral("2"));
        });
        QCOMPARE(
            queryRows(db(), QStringLiteral("select com_cd, buy_cnt from tt_buy order by com_cd")),
            recorded);
    }

    void longNameShowsItsStart() {
        start();
        const QString name = QStringLiteral("매일우유 오리지널 저지방 고칼슘 1000ml 기획팩");
        pcKnows(Code, name);
        onBuy([&](QDialog* form) {
            scan(form, Code);
            QCOMPARE(edit(form, "e_item_nm")->text(), name);
            // A cursor at 0 keeps the beginning of a name longer than the field visible.
            QCOMPARE(edit(form, "e_item_nm")->cursorPosition(), 0);
            saveSnapshot(form, QStringLiteral("FrmBuy-long-name"));
        });
    }

    void lettersInANumberFieldWriteNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("quantity") << "e_buy_cnt";
        QTest::newRow("buy price") << "e_buy_pp";
        QTest::newRow("sale price") << "e_sale_pp";
    }
    void lettersInANumberFieldWriteNothing() {
        QFETCH(QString, field);
        start();
        pcKnows(Code);
        onBuy([&](QDialog* form) {
            scan(form, Code);
            buy(form, QStringLiteral("1250"), QStringLiteral("3"));
            scan(form, Code);
            QLineEdit* target = edit(form, field.toLatin1().constData());
            // setFocus stands in for a tap, and the events let the field's entry handling run
            // before typing.
            target->setFocus(); // as a tap on it
            QCoreApplication::processEvents();
            typeText(target, QStringLiteral("2x"));
            edit(form, "e_buy_cnt")->setFocus();
            QCoreApplication::processEvents();
            // When the letters went into another field, the quantity still needs a number, so the
            // refusal comes from the lettered field.
            if (field != QLatin1String("e_buy_cnt"))
                typeText(edit(form, "e_buy_cnt"), QStringLiteral("2"));
            {
                NextMessage said;
                QTest::keyClick(edit(form, "e_buy_cnt"), Qt::Key_Return);
                QCOMPARE(said.text(), QStringLiteral("숫자를 입력하세요"));
            }
            // The refused text is left as typed, neither cleared nor replaced.
            QCOMPARE(target->text(), QStringLiteral("2x"));
            // The keypad does not start from letters either.
            auto padOpened = whenShown(
                QStringLiteral("FrmKeypad"), [](QDialog* pad) { pad->reject(); }, 1000);
            {
                NextMessage said;
                // The keypad button shares the field's name after its prefix: e_buy_pp gives
                // b_buy_pp.
                tap(form, (u"b_"_s + field.mid(2)).toLatin1().constData());
                QCOMPARE(said.text(), QStringLiteral("숫자를 입력하세요"));
            }
            // padOpened would be true only if the keypad had appeared within 1000 ms, and it would
            // then have been rejected at once.
            QVERIFY(!*padOpened);
        });
        // Nothing was written over the row from the first save.
        QCOMPARE(queryRows(db(), QLatin1String(BuyRow)), QStringList{u"3|3750|0|340.91|0"_s});
    }

    void refusedInsertKeepsTheRecordedRow() {
        start();
        pcKnows(Code);
        onBuy([&](QDialog* form) {
            scan(form, Code);
            buy(form, QStringLiteral("1250"), QStringLiteral("3"));
            // From here on, every insert into tt_buy is aborted by this trigger.
            execSql(db(), QStringLiteral("create trigger refuse_buy before insert on tt_buy "
                                         "begin select raise(abort, 'refused'); end"));
            scan(form, Code);
            NextMessage said;
            buy(form, QStringLiteral("1250"), QStringLiteral("2"));
            // The second save of the same item reaches an insert, the trigger aborts it, and the
            // screen says it cannot save.
            QCOMPARE(said.text(), QStringLiteral("저장할 수 없습니다."));
        });
        // The recorded row is still the first save's 3, neither lost nor raised to 5.
        QCOMPARE(queryRows(db(), QLatin1String(BuyRow)), QStringList{u"3|3750|0|340.91|0"_s});
    }

    void itemIsRefreshedFromThePc() {
        start();
        // A local master row holding older values than the PC's answer.
        execSql(db(), QStringLiteral(
                          "insert into mm_items (item_cd, item_nm, cost_pp, sale_pp, stock_cc, "
                          "profit_rto) values ('%1', '옛 이름', 900, 1200, 1, 25)")
                          .arg(Code));
        peer->answer(QStringLiteral("x35"), PcItemAnswer(Code, u"새 이름 우유"_s, u"1000"_s,
                                                         u"1330"_s, u"1234"_s, u"24.81"_s));
        onBuy([&](QDialog* form) {
            scan(form, Code);
            // The name, prices, stock and rate come from the PC's answer, not from mm_items.
            QCOMPARE(edit(form, "e_item_nm")->text(), QStringLiteral("새 이름 우유"));
            // The master cost and sale price use the eight-character master price format.
            QCOMPARE(edit(form, "e_cost_tt")->text(), QStringLiteral("   1,000"));
            QCOMPARE(edit(form, "e_sale_tt")->text(), QStringLiteral("   1,330"));
            QCOMPARE(edit(form, "e_stock_cc")->text(), QStringLiteral("1,234").rightJustified(19));
            QCOMPARE(edit(form, "e_buy_pp")->text(), QStringLiteral("1000")); // focused: plain
            QCOMPARE(edit(form, "e_profit_rto")->text(),
                     QStringLiteral("24.81").rightJustified(19));
            saveSnapshot(form, QStringLiteral("FrmBuy-from-pc"));
        });
        // The lookup went to the PC even though the code was already in mm_items.
        QVERIFY(peer->frames().contains(QStringLiteral("x35|") + Code));
    }
};

QTEST_MAIN(TestFrmBuy)
#include "test_frmbuy.moc"
