/*
 * Checks the scan field of each meat screen through a data table, with one row per screen and per
 * way the cursor can come back to the field. Each row runs on a fresh scripted peer and terminal,
 * made in init and start and torn down in cleanup. Inside the screen's onShown callback, the test
 * types the held text and lets bringBack return the cursor. It then requires the field to be
 * focused and either empty or wholly selected before it types NextCode. OpenScreen returns only
 * after the callback has closed the screen, so the shown flag is checked after it.
 */
#include "meat/meatscreens.h"
#include "shell/dialogs.h"
#include "shell/frmmain.h"
#include "shell/screens.h"
#include "support/scriptedpeer.h"
#include "support/testdevice.h"
#include "support/uidriver.h"

#include <QLineEdit>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// Typed after the cursor comes back and compared with the whole field text, so any held text that
// was left unselected makes the comparison fail.
const QString NextCode = u"8801234900010123401"_s;

// How the cursor comes back to the scan field.
enum class Back {
    Enter,    // Enter in the scan field
    Tap,      // a tap on `control`
    Dialog,   // `control` opens `dialog`, which is closed without a choice
    Question, // `control` asks a question, which is answered "취소"
    Send,     // `control` sends, and its message is answered
    Location, // Enter in the warehouse location
};

} // namespace

// Lets QTest::addColumn<Back> and QFETCH carry the enum through the data table.
Q_DECLARE_METATYPE(Back)

// Every scan field of the meat screens: wherever the cursor comes back to it, what it holds is
// selected or gone, so that the next scan replaces it instead of being appended to it. Driven
// through the screens' widgets on a started terminal in meat mode whose PC is a scripted peer.
class TestScanFields : public QObject {
    Q_OBJECT
    TestDevice device;
    // Built per row in start and destroyed first in cleanup, before the common dialogs and the
    // peer it uses.
    std::unique_ptr<TFrmMain> main;
    std::unique_ptr<ScriptedPeer> peer;

    // Needs peer to exist already, because its port is what the terminal is told to connect to;
    // the last step waits up to five seconds for that link.
    void start() {
        QVERIFY(device.writeSettings({{"srv_port", QString::number(peer->port())},
                                      {"mart_fg", u"0"_s},
                                      {"cust_cd", u"10001"_s},
                                      {"cust_nm", u"한우명가"_s}}));
        main = std::make_unique<TFrmMain>(device.terminal(), device.root());
        QVERIFY(main->startResult() == TFrmMain::Start::Running);
        CreateCommonDialogs(device.terminal());
        QTRY_VERIFY_WITH_TIMEOUT(device.terminal().link().Connected(), 5000);
    }

    // Registers any dialog, question or message handler before the tap that triggers it, since
    // that screen opens during the tap. processEvents at the end lets queued focus and selection
    // changes land before the caller checks them.
    static void bringBack(QDialog* form, Back back, const QString& control, const QString& dialog) {
        auto* field = ::control<QLineEdit>(form, "e_find_cd");
        // tap takes the widget name as a char pointer, so the control name is converted once here.
        const QByteArray name = control.toLatin1();
        switch (back) {
        case Back::Enter:
            QTest::keyClick(field, Qt::Key_Return);
            break;
        case Back::Tap:
            tap(form, name.constData());
            break;
        case Back::Dialog:
            onShown(dialog, [](QDialog* opened) { tap(opened, "b_close"); });
            tap(form, name.constData());
            break;
        case Back::Question:
            answerQuestion(false);
            tap(form, name.constData());
            break;
        case Back::Send: {
            NextMessage said;
            tap(form, name.constData());
            said.text();
            break;
        }
        // Focus is moved to the location field first, so that Enter there, not in the scan field,
        // is what sends the cursor back.
        case Back::Location: {
            auto* location = ::control<QLineEdit>(form, "e_changko");
            location->setFocus();
            QTest::keyClick(location, Qt::Key_Return);
            break;
        }
        }
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    // Registered once, for all rows, rather than per row.
    void initTestCase() { RegisterMeatScreens(); }
    void init() {
        // A new peer per row, so that no answers scripted in one row reach the next.
        peer = std::make_unique<ScriptedPeer>();
        peer->answerProbes();
    }
    // Teardown runs opposite to setup: the main form goes before the dialogs and the peer it uses,
    // and the device is reset last so the next row starts from fresh settings.
    void cleanup() {
        main.reset();
        DestroyCommonDialogs();
        peer.reset();
        device.reset();
    }

    void theNextScanReplacesWhatTheFieldHeld_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("held"); // typed into the field without Enter
        QTest::addColumn<Back>("back");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("dialog");
        // Rows default to no control, no dialog and "12" as the held text, which is enough for the
        // Enter and Tap cases. Row names join screen and case, e.g. "FrmSale 직전취소".
        const auto row = [&](const QString& screen, const char* what, Back back,
                             const QString& control = {}, const QString& dialog = {},
                             const QString& held = u"12"_s) {
            QTest::addRow("%s %s", qPrintable(screen), what)
                << screen << held << back << control << dialog;
        };

        row(u"FrmSale"_s, "stray keys and Enter", Back::Enter);
        row(u"FrmSale"_s, "직전취소", Back::Tap, u"b_cancel"_s);
        row(u"FrmSale"_s, "실시간 서버조회", Back::Tap, u"c_ServerChk"_s);
        row(u"FrmSale"_s, "출고처 not chosen", Back::Dialog, u"b_cust_nm"_s, u"FrmFindCust"_s);
        row(u"FrmSale"_s, "출고일 not chosen", Back::Dialog, u"b_sale_dt"_s, u"FrmCalander"_s);
        row(u"FrmSale"_s, "내역조회", Back::Dialog, u"b_find_data"_s, u"FrmDs_sale_tt"_s);
        row(u"FrmSale"_s, "PC전송", Back::Send, u"b_DataSend"_s);

        // These three entry screens share the same controls except the date button. Only the two
        // marked perCustomer get the customer row, so they yield eight rows each and the last
        // yields seven.
        const struct {
            QString entry, list, dateButton;
            bool perCustomer;
        } exScreens[] = {{u"FrmCo_sale_ex"_s, u"FrmCo_sale_ex_view"_s, u"b_sale_dt"_s, true},
                         {u"FrmDs_Buy"_s, u"FrmDs_Buy_view"_s, u"b_buy_dt"_s, true},
                         {u"FrmCo_stock_ex"_s, u"FrmCo_stock_ex_view"_s, u"b_stock_dt"_s, false}};
        for (const auto& ex : exScreens) {
            row(ex.entry, "stray keys and Enter", Back::Enter);
            row(ex.entry, "직전취소", Back::Tap, u"b_cancel"_s);
            row(ex.entry, "지움", Back::Tap, u"b_clear"_s);
            row(ex.entry, "냉동", Back::Tap, u"r_ice"_s);
            if (ex.perCustomer)
                row(ex.entry, "거래처 not chosen", Back::Dialog, u"b_cust_nm"_s, u"FrmFindCust"_s);
            row(ex.entry, "date not chosen", Back::Dialog, ex.dateButton, u"FrmCalander"_s);
            row(ex.entry, "내역조회", Back::Dialog, u"b_find_data"_s, ex.list);
            row(ex.entry, "PC전송", Back::Send, u"b_DataSend"_s);
        }

        row(u"FrmDs_Stock"_s, "stray keys and Enter", Back::Enter);
        row(u"FrmDs_Stock"_s, "직전취소", Back::Tap, u"b_cancel"_s);
        row(u"FrmDs_Stock"_s, "재고일 not chosen", Back::Dialog, u"b_sale_dt"_s, u"FrmCalander"_s);
        row(u"FrmDs_Stock"_s, "내역조회", Back::Dialog, u"b_find_data"_s, u"FrmDs_Stock_view"_s);
        row(u"FrmDs_Stock"_s, "창고위치 typed", Back::Location);
        row(u"FrmDs_Stock"_s, "PC전송", Back::Send, u"b_DataSend"_s);

        // The stock list's search is fed a full label rather than the default two digits.
        const QString label = u"PR2612154101030123400001"_s;
        row(u"FrmDs_Stock_view"_s, "search", Back::Enter, {}, {}, label);
        row(u"FrmDs_Stock_view"_s, "전체 삭제 not confirmed", Back::Question, u"b_delete_all"_s);

        row(u"FrmDs_id_mst"_s, "stray keys and Enter", Back::Enter);
        // The held number is one the screen does not find, so Enter here takes the not-found path.
        row(u"FrmDs_id_mst"_s, "number not known", Back::Enter, {}, {}, u"002199999999"_s);
    }

    void theNextScanReplacesWhatTheFieldHeld() {
        QFETCH(QString, screen);
        QFETCH(QString, held);
        QFETCH(Back, back);
        QFETCH(QString, control);
        QFETCH(QString, dialog);
        start();
        bool shown = false;
        // The callback does all the work while the screen is open; shown proves it ran at all.
        onShown(screen, [&](QDialog* form) {
            shown = true;
            auto* field = ::control<QLineEdit>(form, "e_find_cd");
            // The cursor must already be in the scan field when the screen opens, before anything
            // is typed.
            QCOMPARE(focusedName(), u"e_find_cd"_s);
            QTest::keyClicks(field, held);
            bringBack(form, back, control, dialog);
            QCOMPARE(focusedName(), u"e_find_cd"_s);
            // Passes if the field is empty or all of it is selected, since typing then replaces
            // it; on failure, the leftover text is printed.
            QVERIFY2(field->text().isEmpty() || field->selectedText() == field->text(),
                     qPrintable(field->text()));
            QTest::keyClicks(field, NextCode);
            QCOMPARE(field->text(), NextCode);
            field->clear();
            tap(form, "b_close");
        });
        QVERIFY(OpenScreen(device.terminal(), screen));
        QVERIFY(shown);
    }
};

QTEST_MAIN(TestScanFields)
#include "test_scanfields.moc"
