#include "store/frmbuy.h"
#include "store/frmmm_bar.h"
#include "store/frmstock.h"
#include "store/storescreens.h"
#include "support/pcitem.h"
#include "support/runningterminal.h"
#include "support/scriptedpeer.h"
#include "support/testsql.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

const QString Milk = u"8801234567890"_s;
const QString Bread = u"8809876543210"_s;

// The scanner types into whichever field has the cursor, as it is, and ends with Enter.
void scanner(const QString& code) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClicks(target, code);
    QTest::keyClick(target, Qt::Key_Return);
    QCoreApplication::processEvents();
}

QString text(QDialog* form, const char* name) {
    return control<QLineEdit>(form, name)->text().trimmed();
}

} // namespace

// Wherever the cursor comes back to the code field of a store screen with a code left in it,
// the next scan replaces that code: it is not appended to it, so an item is found with one scan.
class TestScanFields : public QObject {
    Q_OBJECT
    RunningTerminal terminal;
    std::unique_ptr<ScriptedPeer> peer;

    template <class TScreen>
    void onScreen(const QString& name, const std::function<void(QDialog*)>& work) {
        terminal.workOn<TScreen>(name, work);
    }

private Q_SLOTS:
    void initTestCase() { RegisterStoreScreens(); }
    void init() {
        peer = std::make_unique<ScriptedPeer>();
        peer->answerProbes();
        peer->answer(u"x35"_s, PcItemAnswer(Milk, u"서울우유 1L"_s, u"1000"_s, u"1500"_s, u"7"_s,
                                            u"33.33"_s));
        terminal.start(peer->port(),
                       {{"mart_fg", u"1"_s}, {"com_cd", u"000101"_s}, {"com_nm", u"서울유업"_s}});
        addItem(terminal.device.db(), Bread, u"우리밀 식빵"_s);
    }
    void cleanup() {
        terminal.stop();
        peer.reset();
    }

    void stockEntryAfterAnEmptyQuantity() {
        onScreen<TFrmStock>(u"FrmStock"_s, [](QDialog* form) {
            scanner(Milk);
            QCOMPARE(focusedName(), u"e_in_stock"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(focusedName(), u"e_find_cd"_s);
            scanner(Bread);
            QCOMPARE(text(form, "e_find_cd"), Bread);
            QCOMPARE(text(form, "e_item_nm"), u"우리밀 식빵"_s);
        });
    }

    void purchaseEntryAfterACodeTooShort() {
        onScreen<TFrmBuy>(u"FrmBuy"_s, [](QDialog* form) {
            scanner(u"12"_s);
            QCOMPARE(focusedName(), u"e_find_cd"_s);
            scanner(Bread);
            QCOMPARE(text(form, "e_find_cd"), Bread);
            QCOMPARE(text(form, "e_item_cd"), Bread);
        });
    }

    // "행사종료일을 선택하세요.", then the end date chosen: the code scanned before stays in the
    // field until the next scan replaces it.
    void promotionEntryAfterTheEndDate() {
        onScreen<TFrmMm_bar>(u"FrmMm_bar"_s, [](QDialog* form) {
            {
                NextMessage said;
                scanner(Bread);
                QCOMPARE(said.text(), u"행사종료일을 선택하세요."_s);
            }
            tap(form, "b_day7");
            QCOMPARE(focusedName(), u"e_find_cd"_s);
            scanner(Bread);
            QCOMPARE(text(form, "e_find_cd"), Bread);
            QCOMPARE(text(form, "e_item_nm"), u"우리밀 식빵"_s);
        });
    }
};

QTEST_MAIN(TestScanFields)
#include "test_scanfields.moc"
