#include "shell/screens.h"
#include "store/storescreens.h"
#include "support/demopc.h"
#include "support/runningterminal.h"
#include "support/snapshot.h"
#include "support/testsql.h"
#include "support/uidriver.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// Items of the PC's demo data: one with a running promotion, one without.
const QString Promoted = u"8801043001014"_s;   // 신라면: 3,300 / 4,480, stock 48; on promotion
const QString Unpromoted = u"8801069001074"_s; // 서울우유: 2,150 / 2,890, stock 30

const char* const Fields[] = {"e_item_nm", "e_cost_pp", "e_sale_pp",    "e_stock_cc",
                              "e_unit_cd", "e_volume",  "e_ev_cost_pp", "e_ev_sale_pp",
                              "e_f_date",  "e_t_date"};

// What a field shows; of a name too wide for its field, which the field ends in "…", the whole
// name its tip holds.
QString text(QDialog* form, const char* name) {
    const auto* edit = control<QLineEdit>(form, name);
    if (!edit->toolTip().isEmpty() && edit->text().endsWith(u'…') &&
        edit->toolTip().startsWith(edit->text().chopped(1)))
        return edit->toolTip();
    return edit->text();
}

QLineEdit* codeEdit(QDialog* form) {
    return control<QLineEdit>(form, "e_find_cd");
}

// What the fields other than the code show, in the order of Fields.
QStringList shown(QDialog* form) {
    QStringList values;
    for (const char* name : Fields)
        values << text(form, name);
    return values;
}

const QStringList Empty(std::size(Fields));

} // namespace

// The item master lookup on a terminal connected to the real PC server with its demo data: every
// lookup refreshes the item and its promotion from the PC.
class TestFrmMm_items : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoPc> pc;
    RunningTerminal terminal;
    TestDevice& device = terminal.device;

    // Opens the screen as the other-tasks menu does, runs `work` and closes it unless it did.
    void onLookup(const std::function<void(QDialog*)>& work) {
        device.shared().ScreenTitle = u"마스타 조회"_s;
        onShown(u"FrmMm_items"_s, [&](QDialog* form) {
            work(form);
            if (form->isVisible())
                tap(form, "b_close");
        });
        QVERIFY(OpenScreen(device.terminal(), u"FrmMm_items"_s));
    }

private Q_SLOTS:
    void initTestCase() { RegisterStoreScreens(); }
    void init() {
        pc = std::make_unique<DemoPc>();
        QVERIFY(pc->start());
        terminal.start(pc->port());
    }
    void cleanup() {
        terminal.stop();
        pc.reset();
    }

    void promotionShownThenClearedForTheNextItem() {
        const QString promotionEnd = QDate::currentDate().addDays(11).toString(u"yyyy-MM-dd"_s);
        onLookup([&](QDialog* form) {
            QCOMPARE(form->size(), QSize(240, 340));
            QCOMPARE(control<QLabel>(form, "L_title")->text(), u"마스타 조회"_s);
            QVERIFY(!control<QWidget>(form, "b_find_data")->isEnabled());

            scanInto(codeEdit(form), Promoted);
            QCOMPARE(text(form, "e_item_nm"), u"농심 신라면 멀티 (120g×5)"_s);
            QCOMPARE(text(form, "e_cost_pp"), u"           3,300"_s);
            QCOMPARE(text(form, "e_sale_pp"), u"           4,480"_s);
            QCOMPARE(text(form, "e_stock_cc"), u"              48"_s);
            QCOMPARE(text(form, "e_unit_cd"), u"EA"_s);
            QCOMPARE(text(form, "e_volume"), u"600g"_s);
            QCOMPARE(text(form, "e_ev_cost_pp"), u"           3,100"_s);
            QCOMPARE(text(form, "e_ev_sale_pp"), u"           3,980"_s);
            QVERIFY(!text(form, "e_f_date").isEmpty());
            QCOMPARE(text(form, "e_t_date"), promotionEnd);
            // The next scan replaces the code.
            QCOMPARE(QApplication::focusWidget(), codeEdit(form));
            QCOMPARE(codeEdit(form)->selectedText(), Promoted);
            saveSnapshot(form, u"FrmMm_items"_s);

            scanInto(codeEdit(form), Unpromoted);
            QCOMPARE(text(form, "e_item_nm"), u"서울우유 나100% 우유"_s);
            QCOMPARE(text(form, "e_sale_pp"), u"           2,890"_s);
            for (const char* name : {"e_ev_cost_pp", "e_ev_sale_pp", "e_f_date", "e_t_date"})
                QVERIFY2(text(form, name).isEmpty(), name);
        });
        // Only the refresh from the PC wrote: the items and the promotion it answered.
        QCOMPARE(queryRows(device.db(), u"select item_cd from mm_items order by item_cd"_s),
                 (QStringList{Promoted, Unpromoted}));
        QCOMPARE(queryRows(device.db(), u"select item_cd from mm_bar"_s), QStringList{Promoted});
    }

    void codesThatFindNoItem_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("selected");
        // Three characters are no code: the item looked up before stays, and the next scan
        // replaces them.
        QTest::newRow("three characters") << u"880"_s << QStringList{} << u"880"_s;
        QTest::newRow("not in the master") << u"8809999999999"_s << Empty << u"8809999999999"_s;
    }
    void codesThatFindNoItem() {
        QFETCH(QString, code);
        QFETCH(QStringList, after);
        QFETCH(QString, selected);
        onLookup([&](QDialog* form) {
            scanInto(codeEdit(form), Promoted);
            const QStringList before = shown(form);
            scanInto(codeEdit(form), code);
            QCOMPARE(shown(form), after.isEmpty() ? before : after);
            QCOMPARE(text(form, "e_find_cd"), code);
            QCOMPARE(codeEdit(form)->selectedText(), selected);
        });
    }

    void clearEmptiesEveryField() {
        onLookup([&](QDialog* form) {
            scanInto(codeEdit(form), Promoted);
            QVERIFY(!text(form, "e_item_nm").isEmpty());
            tap(form, "b_delete");
            QCOMPARE(shown(form), Empty);
            QVERIFY(text(form, "e_find_cd").isEmpty());
            QCOMPARE(QApplication::focusWidget(), codeEdit(form));
        });
    }

    // The count is taken when the screen opens: lookups that add items to the master show at the
    // next opening.
    void countOfTheMasterAtOpening() {
        onLookup([&](QDialog* form) {
            QCOMPARE(control<QLabel>(form, "L_Cnt")->text(), u"전체 건수:0"_s);
            scanInto(codeEdit(form), Promoted);
            scanInto(codeEdit(form), Unpromoted);
            QCOMPARE(control<QLabel>(form, "L_Cnt")->text(), u"전체 건수:0"_s);
        });
        onLookup([&](QDialog* form) {
            QCOMPARE(control<QLabel>(form, "L_Cnt")->text(), u"전체 건수:2"_s);
        });
    }

    void enterButtonsLookUp_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("엔터 beside the code") << u"b_enter"_s;
        QTest::newRow("엔터 below") << u"b_enterKey"_s;
    }
    void enterButtonsLookUp() {
        QFETCH(QString, button);
        onLookup([&](QDialog* form) {
            typeText(codeEdit(form), Promoted);
            tap(form, qPrintable(button));
            QCOMPARE(text(form, "e_item_nm"), u"농심 신라면 멀티 (120g×5)"_s);
        });
    }

    // A code with letters (an in-store code) starts the pad from the code as it is.
    void keypadStartsFromTheCodeAsItIs() {
        onLookup([&](QDialog* form) {
            typeText(codeEdit(form), u"AB12"_s);
            QString startedFrom;
            onShown(u"FrmKeypad"_s, [&](QDialog* pad) {
                startedFrom = control<QLineEdit>(pad, "e_old")->text();
                QTest::keyClicks(control<QLineEdit>(pad, "e_new"), Unpromoted);
                tap(pad, "b_ok");
            });
            tap(form, "b_find_cd");
            QCOMPARE(startedFrom, u"AB12"_s);
            QCOMPARE(text(form, "e_find_cd"), Unpromoted);
            QCOMPARE(text(form, "e_item_nm"), u"서울우유 나100% 우유"_s);
        });
    }

    // "웹조회" hands the code to the web price lookup and looks it up again when that lookup was
    // confirmed. The web lookup here stands in for the real one and only answers.
    void webLookupHandsOverTheCode_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("closed") << false;
    }
    void webLookupHandsOverTheCode() {
        QFETCH(bool, confirmed);
        QString handedOver, title;
        RegisterScreen(u"FrmTt_web"_s, [&](Terminal& t) {
            handedOver = t.shared().WebItemCode;
            title = t.shared().ScreenTitle;
            t.shared().DialogConfirmed = confirmed;
        });
        onLookup([&](QDialog* form) {
            typeText(codeEdit(form), Promoted); // typed, not yet looked up
            tap(form, "b_web");
            QCOMPARE(handedOver, Promoted);
            QCOMPARE(title, u"매입가(웹)조회"_s);
            QCOMPARE(text(form, "e_item_nm").isEmpty(), !confirmed);
        });
        RegisterStoreScreens(); // the real web lookup again
    }
};

QTEST_MAIN(TestFrmMm_items)
#include "test_frmmm_items.moc"
