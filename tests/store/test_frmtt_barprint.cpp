/*
 * Tests the barcode print request entry screen FrmTt_BarPrint, opened through OpenScreen after
 * RegisterStoreScreens. init scripts a peer that answers probes and x35 item lookups for Code,
 * then starts the terminal with mart_fg set to 1. onEntry arms an onShown callback, so each test's
 * work runs on the shown form, closes the form with b_close if it is still visible, and then opens
 * the screen. The tests check the looked-up fields and their formatting, focus and selection, when
 * a save is refused, the rows in tt_barprint and the count label after the view screen deletes.
 */
#include "shell/screens.h"
#include "store/storescreens.h"
#include "support/pcitem.h"
#include "support/pcpromotion.h"
#include "support/runningterminal.h"
#include "support/scriptedpeer.h"
#include "support/snapshot.h"
#include "support/testsql.h"
#include "support/uidriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

const QString Code = QStringLiteral("8801234567890");
const QString Other = QStringLiteral("8800000000017");

QString text(QDialog* form, const char* name) {
    return control<QLineEdit>(form, name)->text();
}

// Selecting all first makes the typed code replace whatever the field held. After Return, pending
// events are processed before the checks run.
void scan(QDialog* form, const QString& code) {
    auto* edit = control<QLineEdit>(form, "e_find_cd");
    edit->setFocus();
    edit->selectAll();
    typeText(edit, code);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
}

} // namespace

// The barcode print requests entry on a started terminal whose PC is a scripted peer.
class TestFrmTt_BarPrint : public QObject {
    Q_OBJECT
    RunningTerminal terminal;
    TestDevice& device = terminal.device;
    std::unique_ptr<ScriptedPeer> pc;

    Database& db() { return device.db(); }
    ScriptedPeer& peer() { return *pc; }
    // Opens the screen as the other-tasks menu will, runs `work` and closes it unless it did.
    void onEntry(const std::function<void(QDialog*)>& work) {
        // The title is set before opening, because the test reads it back from L_title.
        device.shared().ScreenTitle = u"바코드 출력"_s;
        // The callback is armed before OpenScreen at 394, so it runs on the form once that form is
        // shown.
        onShown(u"FrmTt_BarPrint"_s, [&](QDialog* form) {
            work(form);
            if (form->isVisible())
                tap(form, "b_close");
        });
        QVERIFY(OpenScreen(device.terminal(), u"FrmTt_BarPrint"_s));
    }
    QStringList requests() {
        // A saved request reads as the code followed by an empty prn_cnt, for example Code + "|".
        return queryRows(db(), u"select item_cd, prn_cnt from tt_barprint"_s);
    }

private Q_SLOTS:
    void initTestCase() { RegisterStoreScreens(); }
    void init() {
        pc = std::make_unique<ScriptedPeer>();
        pc->answerProbes();
        // This lookup answer supplies the name, the cost and sale prices, the stock, the unit and
        // the volume that the form's fields show.
        pc->answer(u"x35"_s, PcItemAnswer(Code, u"서울우유 1L"_s, u"1000"_s, u"1500"_s, u"7"_s,
                                          u"0"_s, u"EA"_s, u"1L"_s));
        terminal.start(pc->port(), {{"mart_fg", u"1"_s}});
    }
    void cleanup() {
        terminal.stop();
        pc.reset();
    }

    void lookupShowsTheItemAndItsPromotion_data() {
        QTest::addColumn<bool>("promoted");
        QTest::newRow("with a promotion") << true;
        QTest::newRow("without") << false;
    }
    void lookupShowsTheItemAndItsPromotion() {
        QFETCH(bool, promoted);
        // The promotion answer lists the sale price (1200) before the cost price (900). Without
        // this answer, every promotion field stays empty.
        if (promoted)
            peer().answer(u"x57"_s, PcPromotionAnswer(Code, u"2024-05-01"_s, u"2024-05-08"_s,
                                                      u"1200"_s, u"900"_s));
        onEntry([&](QDialog* form) {
            QCOMPARE(form->size(), QSize(240, 340));
            QCOMPARE(control<QLabel>(form, "L_title")->text(), u"바코드 출력"_s);
            QCOMPARE(control<QLabel>(form, "L_Cnt")->text(), u"건수:0"_s);
            scan(form, Code);
            QCOMPARE(text(form, "e_item_nm"), u"서울우유 1L"_s);
            // Numbers are right-aligned by padding to 14 characters, with thousands grouping: 1000
            // becomes nine spaces followed by "1,000".
            QCOMPARE(text(form, "e_cost_pp"), u"         1,000"_s);
            QCOMPARE(text(form, "e_sale_pp"), u"         1,500"_s);
            QCOMPARE(text(form, "e_stock_cc"), u"             7"_s);
            QCOMPARE(text(form, "e_unit_cd"), u"EA"_s);
            QCOMPARE(text(form, "e_volume"), u"1L"_s);
            QCOMPARE(text(form, "e_ev_cost_pp"), promoted ? u"           900"_s : QString());
            QCOMPARE(text(form, "e_ev_sale_pp"), promoted ? u"         1,200"_s : QString());
            QCOMPARE(text(form, "e_f_date"), promoted ? u"2024-05-01"_s : QString());
            QCOMPARE(text(form, "e_t_date"), promoted ? u"2024-05-08"_s : QString());
            // "저장" saves this item, or the next scan replaces the code.
            auto* code = control<QLineEdit>(form, "e_find_cd");
            QCOMPARE(QApplication::focusWidget(), code);
            QCOMPARE(code->selectedText(), Code);
            if (promoted)
                saveSnapshot(form, u"FrmTt_BarPrint"_s);
        });
    }

    void savingTheSameItemTwiceKeepsOneRequest() {
        onEntry([&](QDialog* form) {
            // The same item is saved twice through the two save buttons; the count stays 1 and
            // only one row is stored.
            for (const char* button : {"b_enter", "b_enterKey"}) {
                scan(form, Code);
                tap(form, button);
                // A successful save empties the find field.
                QVERIFY(text(form, "e_find_cd").isEmpty());
                QCOMPARE(control<QLabel>(form, "L_Cnt")->text(), u"건수:1"_s);
            }
        });
        QCOMPARE(requests(), QStringList{Code + u"|"_s});
    }

    void saveNeedsTheItemLookedUp_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("right after 지움") << "";
        QTest::newRow("another code typed, not looked up") << "8809999999999";
    }
    void saveNeedsTheItemLookedUp() {
        QFETCH(QString, typed);
        onEntry([&](QDialog* form) {
            scan(form, Code);
            // b_delete clears the looked-up item, so nothing is left to save.
            tap(form, "b_delete");
            QVERIFY(text(form, "e_item_nm").isEmpty());
            // Typing without Return does not look the code up, so the save is still refused.
            typeText(control<QLineEdit>(form, "e_find_cd"), typed);
            NextMessage said;
            tap(form, "b_enter");
            QCOMPARE(said.text(), u"먼저 상품을 검색하세요.."_s);
        });
        QCOMPARE(requests(), QStringList());
    }

    void refusedSaveKeepsTheRequestBefore() {
        onEntry([&](QDialog* form) {
            scan(form, Code);
            tap(form, "b_enter");
            // The trigger is added after the first save, so it refuses only the second save of the
            // same code. The row from the first save must survive, and the code stays in the find
            // field.
            execSql(db(), u"create trigger refuse_print before insert on tt_barprint "
                          "begin select raise(abort, 'refused'); end"_s);
            scan(form, Code);
            NextMessage said;
            tap(form, "b_enter");
            QCOMPARE(said.text(), u"저장할 수 없습니다."_s);
            QCOMPARE(text(form, "e_find_cd"), Code);
        });
        QCOMPARE(requests(), QStringList{Code + u"|"_s});
    }

    // The list opens with its own title; what it deleted shows in the count afterwards.
    void countFollowsTheList() {
        // Two requests are seeded, so the label starts at 2.
        execSql(db(), u"insert into tt_barprint (item_cd) values (?), (?)"_s, {Code, Other});
        onEntry([&](QDialog* form) {
            QCOMPARE(control<QLabel>(form, "L_Cnt")->text(), u"건수:2"_s);
            // This is armed before b_find_data opens the view. In the view, the first request is
            // deleted after confirming, then the view is closed, and the entry screen's label
            // shows 1.
            onShown(u"FrmTt_BarPrint_view"_s, [](QDialog* list) {
                QCOMPARE(control<QLabel>(list, "L_title")->text(), u"바코드 출력 조회"_s);
                answerQuestion(true);
                tap(list, "b_cancel");
                tap(list, "b_close");
            });
            tap(form, "b_find_data");
            QCOMPARE(control<QLabel>(form, "L_Cnt")->text(), u"건수:1"_s);
        });
    }
};

QTEST_MAIN(TestFrmTt_BarPrint)
#include "test_frmtt_barprint.moc"
