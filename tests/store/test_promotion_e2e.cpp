#include "shell/screens.h"
#include "store/storescreens.h"
#include "support/demopc.h"
#include "support/runningterminal.h"
#include "support/testsql.h"
#include "support/uidriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

const QStringList Codes = {u"8801043001014"_s, u"8801047001058"_s, u"8801069001074"_s};

QStringList rows(Database& db, const QString& columns, const QString& table) {
    return queryRows(db, u"select %1 from %2 order by item_cd"_s.arg(columns, table));
}

void scan(QDialog* form, const QString& code) {
    auto* edit = control<QLineEdit>(form, "e_find_cd");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, code);
    QTest::keyClick(edit, Qt::Key_Return); // look up: the PC refreshes the item and promotion
    QCoreApplication::processEvents();
}

void type(QDialog* form, const char* name, const QString& text) {
    auto* edit = control<QLineEdit>(form, name);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Sends from the list that the entry screen opens, and closes it.
void sendFromList(QDialog* entry, const QString& list, const QString& sent) {
    onShown(list, [sent](QDialog* form) {
        NextMessage said;
        tap(form, "b_send_data");
        QCOMPARE(said.text(), sent);
        tap(form, "b_close");
    });
    tap(entry, "b_find_data");
}

} // namespace

// Promotions and print requests entered on the terminal reach the real PC server from their
// lists, each field as the terminal recorded it.
class TestPromotionEndToEnd : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoPc> pc;
    RunningTerminal terminal;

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

    void promotionsArriveAtThePcServer() {
        onShown(u"FrmMm_bar"_s, [](QDialog* form) {
            tap(form, "b_day7");
            for (int i = 0; i < Codes.size(); ++i) {
                scan(form, Codes[i]);
                type(form, "e_ev_cost_pp", QString::number(900 + i * 100));
                type(form, "e_ev_sale_pp", QString::number(1290 + i * 100));
                QTRY_COMPARE(QApplication::focusWidget(), control(form, "e_find_cd"));
            }
            sendFromList(form, u"FrmMm_bar_view"_s, u"행사 데이타 전송완료.."_s);
            tap(form, "b_close");
        });
        QVERIFY(OpenScreen(terminal.device.terminal(), u"FrmMm_bar"_s));
        const QString fields =
            u"item_cd, ev_f_date, ev_f_time, ev_t_date, ev_t_time, ev_cost_pp, ev_sale_pp"_s;
        const QStringList recorded = rows(terminal.device.db(), fields, u"mm_bar"_s);
        QCOMPARE(recorded.size(), Codes.size());
        QTRY_COMPARE(rows(pc->db(), fields, u"up_mm_bar"_s), recorded);
        QCOMPARE(recorded.first().section(u'|', 2, 2), u"01:00"_s);
    }

    // Once sent, the operator's promotion is what the PC answers: looking the item up again
    // does not bring back the PC's earlier promotion, and the next send does not put it over
    // the operator's on the PC.
    void sentPromotionStaysTheOperators() {
        const QString fields =
            u"item_cd, ev_f_date, ev_f_time, ev_t_date, ev_t_time, ev_cost_pp, ev_sale_pp"_s;
        const QString code = Codes.first(); // the demo PC runs a promotion of its own for it
        const QString before = rows(pc->db(), fields, u"mm_bar"_s).filter(code).value(0);
        onShown(u"FrmMm_bar"_s, [code](QDialog* form) {
            tap(form, "b_day7");
            scan(form, code);
            type(form, "e_ev_cost_pp", u"900"_s);
            type(form, "e_ev_sale_pp", u"1290"_s);
            QTRY_COMPARE(QApplication::focusWidget(), control(form, "e_find_cd"));
            sendFromList(form, u"FrmMm_bar_view"_s, u"행사 데이타 전송완료.."_s);
            scan(form, code); // the PC is asked for the item's promotion again
            sendFromList(form, u"FrmMm_bar_view"_s, u"행사 데이타 전송완료.."_s);
            tap(form, "b_close");
        });
        QVERIFY(OpenScreen(terminal.device.terminal(), u"FrmMm_bar"_s));
        const QStringList recorded = rows(terminal.device.db(), fields, u"mm_bar"_s);
        QCOMPARE(recorded.size(), 1);
        QVERIFY(recorded.first().endsWith(u"|900|1290"_s));
        QVERIFY(!before.isEmpty() && before != recorded.first());
        QCOMPARE(rows(pc->db(), fields, u"up_mm_bar"_s), recorded);
        QCOMPARE(rows(pc->db(), fields, u"mm_bar"_s).filter(code), recorded);
    }

    void printRequestsArriveAtThePcServer() {
        onShown(u"FrmTt_BarPrint"_s, [](QDialog* form) {
            for (const QString& code : Codes) {
                scan(form, code);
                tap(form, "b_enter");
            }
            sendFromList(form, u"FrmTt_BarPrint_view"_s, u"바코드데이타 전송완료.."_s);
            tap(form, "b_close");
        });
        QVERIFY(OpenScreen(terminal.device.terminal(), u"FrmTt_BarPrint"_s));
        const QStringList recorded = rows(terminal.device.db(), u"item_cd"_s, u"tt_barprint"_s);
        QCOMPARE(recorded, Codes);
        QTRY_COMPARE(rows(pc->db(), u"item_cd"_s, u"up_tt_barprint"_s), recorded);
    }
};

QTEST_MAIN(TestPromotionEndToEnd)
#include "test_promotion_e2e.moc"
