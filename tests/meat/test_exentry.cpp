/*
 * Drives the shipment, purchase and stock entry screens for other firms' barcodes through their
 * widgets, one ExCase at a time. Each test starts a fresh TFrmMain against a ScriptedPeer, opens a
 * screen with onEntry, types scans into e_find_cd as a scanner would, then checks labels, messages
 * and the rows left in the case's table. A scanned traceability number is held on the screen until
 * the next product is saved with it, and a barcode is kept once per date and customer. Temporary
 * triggers make chosen inserts or deletes fail, and init and cleanup rebuild the peer, main form,
 * dialogs and device state around every test.
 */
#include "exworkcases.h"
#include "meat/base/gs1.h"
#include "meat/meatscreens.h"
#include "shell/alarm.h"
#include "shell/dialogs.h"
#include "shell/frmmain.h"
#include "shell/screens.h"
#include "support/scriptedpeer.h"
#include "support/snapshot.h"
#include "support/testdevice.h"
#include "support/testsql.h"
#include "support/uidriver.h"

#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// The customer that start() writes, and the one tests switch to afterwards.
const QString Customer = u"10001"_s;
const QString OtherCustomer = u"10002"_s;
const QString IdNo = u"002112345678"_s;            // 12: a traceability number on every kind
const QString ProductA = u"8801234900010123401"_s; // 19: a product barcode on every kind
const QString ProductB = u"8801234900020123402"_s;
// The GS1 group separator, 0x1D, which ends a variable-length element inside a label.
const QChar GroupSeparator(0x1D);

// Reads a field whether the screen shows it as a line edit or a label; the label is looked up only
// when no line edit of that name exists.
QString text(QDialog* form, const char* name) {
    if (auto* edit = form->findChild<QLineEdit*>(QLatin1String(name)))
        return edit->text();
    return control<QLabel>(form, name)->text();
}

// The scanner's keys and Enter into the scan field; a GS is typed as the scanner types it.
void scan(QDialog* form, const QString& code) {
    auto* field = control<QLineEdit>(form, "e_find_cd");
    // Focus goes to the scan field first so that the keys land there.
    field->setFocus();
    for (const QChar ch : code) {
        if (ch == GroupSeparator) {
            // The separator is sent as a key press whose code is 0 and whose text is the separator
            // character.
            QKeyEvent gs(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(field, &gs);
        } else {
            // Every other character is clicked as its Latin-1 key, which suits the ASCII codes
            // used here.
            QTest::keyClick(field, ch.toLatin1());
        }
    }
    QTest::keyClick(field, Qt::Key_Return);
    // Lets the events that the Enter queued run before the caller checks the screen.
    QCoreApplication::processEvents();
}

// Every key queued at once, so that later codes arrive while earlier ones are handled.
void postKeys(QDialog* form, const QStringList& codes, bool escapeAfter) {
    auto* field = control<QLineEdit>(form, "e_find_cd");
    auto post = [field](int key, const QString& text) {
        // postEvent only queues, so nothing is handled until the event loop runs and each code
        // lands behind the ones before it; the events are heap-allocated because Qt takes
        // ownership of posted events.
        QCoreApplication::postEvent(field,
                                    new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(field,
                                    new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    };
    for (const QString& code : codes) {
        for (const QChar ch : code)
            post(ch.toUpper().unicode(), QString(ch));
        post(Qt::Key_Return, u"\r"_s);
    }
    // Escape is queued behind every scan, so it reaches the screen only after they have all been
    // handled.
    if (escapeAfter)
        post(Qt::Key_Escape, QString());
}

QString gtin(const QString& twelve) {
    // A leading zero turns 12 digits into 13, and the check digit completes the 14-digit GTIN that
    // GS1 element 01 carries.
    const QString thirteen = u"0"_s + twelve;
    return thirteen + Gs1CheckDigit(thirteen);
}

} // namespace

// The three entry screens of meat work by other firms' barcodes, driven through their widgets
// on a started terminal in meat mode whose PC is a scripted peer.
class TestExEntry : public QObject {
    Q_OBJECT
    TestDevice device;
    // Held by pointer so that each test builds its own and cleanup can destroy them in order.
    std::unique_ptr<TFrmMain> main;
    std::unique_ptr<ScriptedPeer> peer;
    // Counts alarms through the observer set in initTestCase; init sets it back to 0.
    int alarms = 0;

    Database& db() { return device.db(); }

    // A fresh terminal has never chosen a customer: its settings hold none.
    void start(bool customerChosen = true) {
        // Written before the main form is built so the started terminal uses the peer's port and
        // these modes.
        QVERIFY(device.writeSettings({{"srv_port", QString::number(peer->port())},
                                      {"mart_fg", u"0"_s},
                                      {"ex_bar_fg", u"1"_s}}));
        // Without these settings the terminal has no customer chosen, which the per-customer
        // screens refuse to save under.
        if (customerChosen)
            QVERIFY(device.writeSettings({{"cust_cd", Customer}, {"cust_nm", u"한우명가"_s}}));
        main = std::make_unique<TFrmMain>(device.terminal(), device.root());
        QVERIFY(main->startResult() == TFrmMain::Start::Running);
        CreateCommonDialogs(device.terminal());
        QTRY_VERIFY_WITH_TIMEOUT(device.terminal().link().Connected(), 5000);
    }

    // Opens the screen, runs `work` on it and closes it unless `work` did.
    void onEntry(const ExCase& kind, const std::function<void(QDialog*)>& work) {
        // Registered before OpenScreen so it runs once the entry screen is shown; the b_close tap
        // ends screens that work left open.
        onShown(kind.entry, [&](QDialog* form) {
            work(form);
            if (form->isVisible())
                tap(form, "b_close");
        });
        QVERIFY(OpenScreen(device.terminal(), kind.entry));
    }

    // The kind's rows as "cust_cd|prod_no|id_no", by barcode and customer.
    QStringList rows(const ExCase& kind) {
        // The date column is the last sort key, so rows for one barcode and customer on several
        // dates still come out in a fixed order.
        return queryRows(db(), u"select cust_cd, prod_no, id_no from %1 order by prod_no, "
                               "cust_cd, %2"_s.arg(kind.table, kind.dateColumn));
    }
    // Stock rows carry "xxxx" as their customer code, since stock is not per customer.
    QString owner(const ExCase& kind) const { return kind.perCustomer ? Customer : u"xxxx"_s; }

private Q_SLOTS:
    void initTestCase() {
        RegisterMeatScreens();
        // Every alarm the screens raise bumps the counter, so tests can tell whether a refusal
        // rang.
        SetAlarmObserver([this] { ++alarms; });
    }
    void init() {
        alarms = 0;
        peer = std::make_unique<ScriptedPeer>();
        peer->answerProbes();
    }
    void cleanup() {
        // The main form goes first, then the dialogs and the peer, and the device's stored state
        // is reset last for the next test.
        main.reset();
        DestroyCommonDialogs();
        peer.reset();
        device.reset();
    }
    void cleanupTestCase() { SetAlarmObserver({}); }

    // Each row says what a scan of that length becomes: a number held for the next product, a
    // product saved at once, or nothing. Lengths 12, 15 and 16 are numbers for shipments and
    // purchases, but 15 and 16 are products for stock; 11, 13 and 14 are dropped wherever they are
    // listed.
    void aScanIsTakenByItsLength_data() {
        QTest::addColumn<ExCase>("kind");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("taken"); // "number", "product" or "dropped"
        const struct {
            const ExCase& kind;
            QList<std::pair<int, const char*>> lengths;
        } cases[] = {
            {ShipmentCase(),
             {{11, "dropped"},
              {12, "number"},
              {13, "dropped"},
              {14, "dropped"},
              {15, "number"},
              {16, "number"},
              {17, "product"},
              {30, "product"}}},
            {PurchaseCase(),
             {{11, "dropped"},
              {12, "number"},
              {14, "dropped"},
              {15, "number"},
              {16, "number"},
              {17, "product"}}},
            {StockCase(),
             {{11, "dropped"},
              {12, "number"},
              {13, "dropped"},
              {14, "dropped"},
              {15, "product"},
              {16, "product"},
              {17, "product"}}},
        };
        // Rows are named by table and length, such as "co_stock_ex 15".
        for (const auto& c : cases)
            for (const auto& [length, taken] : c.lengths)
                QTest::addRow("%s %d", qPrintable(c.kind.table), length)
                    << c.kind << length << QString::fromLatin1(taken);
    }

    void aScanIsTakenByItsLength() {
        QFETCH(ExCase, kind);
        QFETCH(int, length);
        QFETCH(QString, taken);
        start();
        // Prefixes of one 31-digit string, so only the length differs from row to row: length 12
        // gives "880123456789".
        const QString code = u"8801234567890123456789012345678"_s.left(length);
        onEntry(kind, [&](QDialog* form) {
            scan(form, code);
            // The scan field empties after every scan, whatever became of it.
            QCOMPARE(text(form, "e_find_cd"), QString());
            QCOMPARE(text(form, "e_id_no"), taken == u"number" ? code : QString());
            // The count label is right-justified to 10 characters.
            QCOMPARE(text(form, "L_SaleCnt"),
                     (taken == u"product" ? u"1 건"_s : u"0 건"_s).rightJustified(10));
        });
        // A product scan leaves a row, and it carries no number.
        QCOMPARE(rows(kind), taken == u"product" ? QStringList{owner(kind) + u'|' + code + u'|'}
                                                 : QStringList());
    }

    void theNumberGoesWithTheNextProductOnce_data() { addExCases(); }
    void theNumberGoesWithTheNextProductOnce() {
        QFETCH(ExCase, kind);
        start();
        onEntry(kind, [&](QDialog* form) {
            // The prompts carry the case's work word, which tells the three screens apart by their
            // texts.
            QCOMPARE(text(form, "L_msg"), kind.work + u" 바코드를 스캐닝하세요"_s);
            QCOMPARE(control<QLabel>(form, "Label1")->text(),
                     u"개체번호 또는 %1 바코드를\n\n스캐닝 하십시요."_s.arg(kind.work));
            scan(form, IdNo);
            QCOMPARE(text(form, "e_id_no"), IdNo);
            scan(form, ProductA);
            // Saving ProductA used the number up: the field empties and ProductB below is saved
            // without it.
            QCOMPARE(text(form, "e_id_no"), QString());
            QCOMPARE(text(form, "L_msg"), u"바코드를 스캐닝 하세요.."_s);
            scan(form, ProductB);
            saveSnapshot(form, kind.entry);
        });
        QCOMPARE(rows(kind), (QStringList{owner(kind) + u'|' + ProductA + u'|' + IdNo,
                                          owner(kind) + u'|' + ProductB + u'|'}));
        // Saved rows carry the terminal's Today, sc_fg 0 and cod, the storage method selected by
        // default.
        QCOMPARE(queryRows(db(), u"select %1, sc_fg, ice_nm from %2 limit 1"_s.arg(kind.dateColumn,
                                                                                   kind.table)),
                 QStringList{device.shared().Today + u"|0|cod"_s});
    }

    void aBarcodeIsRecordedOncePerDateAndCustomer_data() { addExCases(); }
    void aBarcodeIsRecordedOncePerDateAndCustomer() {
        QFETCH(ExCase, kind);
        start();
        onEntry(kind, [&](QDialog* form) {
            scan(form, IdNo);
            scan(form, ProductA);
            // The same number and product again, on the same date and for the same customer.
            scan(form, IdNo);
            scan(form, ProductA);
            QCOMPARE(text(form, "L_msg"), u"이미 스캐닝된 전표입니다."_s);
            QCOMPARE(device.shared().StatusText, u"이미 스캐닝된 전표입니다."_s);
            // Of the three screens, the per-customer ones ring the alarm on a duplicate.
            QCOMPARE(alarms, kind.perCustomer ? 1 : 0); // the stock screen gives no alarm
            // The number was not used: it still goes with the next product.
            QCOMPARE(text(form, "e_id_no"), IdNo);
        });
        QCOMPARE(rows(kind).size(), 1);

        // A row dated the day before has a different key, so the same barcode is saved again.
        device.shared().Today = QDate::currentDate().addDays(-1).toString(u"yyyy-MM-dd"_s);
        onEntry(kind, [&](QDialog* form) { scan(form, ProductA); });
        QCOMPARE(rows(kind).size(), 2);
        // Stock has no customer to switch to.
        if (!kind.perCustomer)
            return;
        // LoadSettings makes the new customer take effect for the next opening.
        QVERIFY(device.terminal().WriteSetting(u"cust_cd"_s, OtherCustomer));
        device.terminal().LoadSettings();
        onEntry(kind, [&](QDialog* form) {
            scan(form, ProductA);
            // The count covers the current customer's rows alone, so it starts again at 1.
            QCOMPARE(text(form, "L_SaleCnt"), u"1 건"_s.rightJustified(10)); // this customer's
        });
        QCOMPARE(rows(kind).size(), 3);
    }

    // Without a customer a product is not recorded but asked for one; its number waits for it.
    void aProductWithoutACustomerAsksForOne_data() { addExCases(); }
    void aProductWithoutACustomerAsksForOne() {
        QFETCH(ExCase, kind);
        start(false);
        // The customer must exist in mm_cust for the lookup below to find it.
        execSql(db(), u"insert into mm_cust (cust_cd, cust_nm) values ('%1', '한우명가')"_s.arg(
                          Customer));
        onEntry(kind, [&](QDialog* form) {
            scan(form, IdNo);
            // Set up before the scan so the message it raises is caught; stock raises none and
            // saves the product.
            NextMessage said;
            scan(form, ProductA);
            QCOMPARE(said.text(), kind.perCustomer ? u"먼저 회원을 선택하세요."_s : QString());
            // Focus returns to the scan field in both cases.
            QCOMPARE(focusedName(), u"e_find_cd"_s);
            if (!kind.perCustomer)
                return; // stock rows belong to no customer
            QCOMPARE(text(form, "e_id_no"), IdNo);
            QCOMPARE(text(form, "L_SaleCnt"), u"0 건"_s.rightJustified(10));
            // The lookup, opened by b_cust_nm, is answered by typing the customer's code and
            // confirming.
            onShown(u"FrmFindCust"_s, [](QDialog* lookup) {
                typeText(control<QLineEdit>(lookup, "e_find_cd"), Customer);
                tap(lookup, "b_ok");
            });
            tap(form, "b_cust_nm");
            // Rescanning ProductA now saves it, with the number that waited.
            scan(form, ProductA);
            QCOMPARE(text(form, "L_SaleCnt"), u"1 건"_s.rightJustified(10));
        });
        QCOMPARE(rows(kind), QStringList{owner(kind) + u'|' + ProductA + u'|' + IdNo});
    }

    void theStorageMethodIsWrittenAndKept_data() { addExCases(); }
    void theStorageMethodIsWrittenAndKept() {
        QFETCH(ExCase, kind);
        start();
        onEntry(kind, [&](QDialog* form) {
            // cod is the default choice; each tap on another method puts focus back on the scan
            // field and applies to the products scanned after it.
            QVERIFY(control<QRadioButton>(form, "r_cod")->isChecked());
            tap(form, "r_ice");
            QCOMPARE(focusedName(), u"e_find_cd"_s);
            scan(form, ProductA);
            tap(form, "r_jin");
            scan(form, ProductB);
        });
        QCOMPARE(queryRows(db(), u"select ice_nm from %1 order by prod_no"_s.arg(kind.table)),
                 (QStringList{u"ice"_s, u"jin"_s}));
        // The setting keeps the radio button's name, r_jin, not the value written to rows.
        QCOMPARE(device.storedSetting("ice_nm"), u"r_jin"_s);
        // Reloading settings is enough for the next opening to select r_jin.
        device.terminal().LoadSettings(); // as the next start reads them
        onEntry(kind, [](QDialog* form) {
            QVERIFY(control<QRadioButton>(form, "r_jin")->isChecked());
            QVERIFY(!control<QRadioButton>(form, "r_cod")->isChecked());
        });
    }

    void cancelLastAndClear_data() { addExCases(); }
    void cancelLastAndClear() {
        QFETCH(ExCase, kind);
        start();
        onEntry(kind, [&](QDialog* form) {
            tap(form, "b_cancel"); // nothing scanned yet: nothing happens
            scan(form, ProductA);
            scan(form, ProductB);
            // b_cancel takes back ProductB, the row saved last.
            tap(form, "b_cancel");
            QCOMPARE(text(form, "L_SaleCnt"), u"1 건"_s.rightJustified(10));
            // A second b_cancel removes nothing more: the last saved row was already taken back.
            tap(form, "b_cancel");
            QCOMPARE(text(form, "L_SaleCnt"), u"1 건"_s.rightJustified(10));

            // "지움" forgets the number as well as its display.
            scan(form, IdNo);
            tap(form, "b_clear");
            QCOMPARE(text(form, "e_id_no"), QString());
            scan(form, ProductB);

            // The trigger aborts every delete on the table, so the next b_cancel fails and reports
            // that nothing could be saved; dropping it leaves the table as it was.
            execSql(db(), u"create temp trigger keep before delete on %1 "
                          "begin select raise(abort, 'kept'); end"_s.arg(kind.table));
            NextMessage said;
            tap(form, "b_cancel");
            QCOMPARE(said.text(), u"저장할 수 없습니다."_s);
            execSql(db(), u"drop trigger keep"_s);
        });
        // ProductB is back after its cancellation, and the blocked cancel kept it.
        QCOMPARE(rows(kind), (QStringList{owner(kind) + u'|' + ProductA + u'|',
                                          owner(kind) + u'|' + ProductB + u'|'}));
    }

    // "직전취소" takes back the row saved last, under the date and customer it was saved for,
    // whatever was scanned, chosen or refused since.
    void cancelLastTakesBackTheRowSavedLast_data() {
        // The customer change applies to per-customer kinds, so stock gets two rows and the other
        // kinds three.
        QTest::addColumn<ExCase>("kind");
        QTest::addColumn<QString>("since");
        for (const ExCase* kind : {&ShipmentCase(), &PurchaseCase(), &StockCase()}) {
            QStringList changes{u"a refused scan"_s, u"another date"_s};
            if (kind->perCustomer)
                changes << u"another customer"_s;
            for (const QString& since : changes)
                QTest::addRow("%s %s", qPrintable(kind->table), qPrintable(since))
                    << *kind << since;
        }
    }
    void cancelLastTakesBackTheRowSavedLast() {
        QFETCH(ExCase, kind);
        QFETCH(QString, since);
        start();
        const QString today = device.shared().Today;
        const QString otherDay = QDate::currentDate().addDays(-1).toString(u"yyyy-MM-dd"_s);
        // ProductA recorded before on the other date or for the other customer: it stays.
        const QString earlierOwner = since == u"another customer" ? OtherCustomer : owner(kind);
        const QString earlierDay = since == u"another date" ? otherDay : today;
        // No earlier row is stored for the refused scan, where the duplicate comes from the
        // screen's own scans.
        if (since != u"a refused scan")
            execSql(db(),
                    u"insert into %1 (%2, cust_cd, prod_no, id_no, sc_fg, ice_nm) "
                    "values (?, ?, ?, '', '0', 'cod')"_s.arg(kind.table, kind.dateColumn),
                    {earlierDay, earlierOwner, ProductA});
        // In the refused-scan row the last saved row is ProductB, because the second ProductA is a
        // duplicate and saves nothing.
        const QString saved = since == u"a refused scan" ? ProductB : ProductA;
        onEntry(kind, [&](QDialog* form) {
            if (since == u"a refused scan") {
                scan(form, ProductA);
                scan(form, ProductB);
                scan(form, ProductA);
                QCOMPARE(text(form, "L_msg"), u"이미 스캐닝된 전표입니다."_s);
            } else {
                scan(form, ProductA);
                QCOMPARE(text(form, "L_msg"), u"바코드를 스캐닝 하세요.."_s);
            }
            // Changing the date or the customer after saving must not change which row b_cancel
            // removes.
            if (since == u"another date")
                device.shared().Today = otherDay;
            if (since == u"another customer") {
                QVERIFY(device.terminal().WriteSetting(u"cust_cd"_s, OtherCustomer));
                device.terminal().LoadSettings();
            }
            tap(form, "b_cancel");
        });
        const QStringList left = queryRows(
            db(), u"select %1, cust_cd, prod_no from %2 order by %1, cust_cd, prod_no"_s.arg(
                      kind.dateColumn, kind.table));
        // Exactly one row should remain: the first ProductA in the refused-scan row, otherwise the
        // row stored before the screen opened.
        const QString kept = since == u"a refused scan"
                                 ? today + u'|' + owner(kind) + u'|' + ProductA
                                 : earlierDay + u'|' + earlierOwner + u'|' + ProductA;
        QCOMPARE(left, QStringList{kept});
        QVERIFY(!left.contains(today + u'|' + owner(kind) + u'|' + saved));
    }

    void aFailedInsertKeepsTheNumber_data() { addExCases(); }
    void aFailedInsertKeepsTheNumber() {
        QFETCH(ExCase, kind);
        start();
        // Every insert into the table fails while the trigger exists.
        execSql(db(), u"create temp trigger refuse before insert on %1 "
                      "begin select raise(abort, 'refused'); end"_s.arg(kind.table));
        onEntry(kind, [&](QDialog* form) {
            scan(form, IdNo);
            {
                NextMessage said;
                scan(form, ProductA);
                QCOMPARE(said.text(), u"저장할 수 없습니다."_s);
            }
            // The refused save did not use the number: it is still shown and goes with ProductA
            // once saving works.
            QCOMPARE(text(form, "e_id_no"), IdNo);
            execSql(db(), u"drop trigger refuse"_s);
            scan(form, ProductA);
        });
        QCOMPARE(rows(kind), QStringList{owner(kind) + u'|' + ProductA + u'|' + IdNo});
    }

    void aGs1LabelIsDescribedAndGivesItsNumber_data() {
        QTest::addColumn<ExCase>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("scannedIdNo"); // scanned before the label
        QTest::addColumn<QString>("idNo");        // recorded
        QTest::addColumn<QString>("message");     // empty: the label's description
        // "]C1" is the GS1-128 symbology identifier, element 01 carries the GTIN and 3102 a net
        // weight in kilograms with two decimals, so 001234 is 12.34 kg.
        const QString label = u"]C101"_s + gtin(u"880123490001"_s) + u"3102001234"_s;
        // Element 251 holds a variable-length reference, here the 12-character number; as the last
        // element it needs no separator.
        const QString withNumber = label + u"251"_s + IdNo;
        // Here 251 comes before the weight, so a GS must end it; 008750 is then 87.50 kg.
        const QString grouped =
            u"01"_s + gtin(u"880123490002"_s) + u"251"_s + IdNo + GroupSeparator + u"3102008750"_s;
        // An 18-character value in 251 is too long to be taken as a number.
        const QString longNumber = label + u"251"_s + u"KR0021123456789012"_s;
        const QString sixteen = u"KR00211234567890"_s;
        const QString lot = u"L01261215000123"_s;
        const QString reference = u"REF0012345"_s;
        const QString good = gtin(u"880123490001"_s);
        // The good GTIN's last digit plus 1, mod 10, gives a wrong check digit: a 9 becomes 0.
        const QString badCheck = u"]C101"_s + good.left(13) +
                                 QChar(u'0' + (good.back().digitValue() + 1) % 10) +
                                 u"3102001234"_s;
        for (const ExCase* kind : {&ShipmentCase(), &PurchaseCase(), &StockCase()}) {
            const QString tag = kind->table + u' ';
            QTest::newRow(qPrintable(tag + u"number from the label"_s))
                << *kind << withNumber << QString() << IdNo << QString();
            QTest::newRow(qPrintable(tag + u"GS typed by the scanner"_s))
                << *kind << grouped << QString() << IdNo << QString();
            // A number scanned before the label wins over the one the label carries.
            QTest::newRow(qPrintable(tag + u"scanned number wins"_s))
                << *kind << withNumber << u"002199999999"_s << u"002199999999"_s << QString();
            // The lengths of a number scanned by itself: 12, 15 or 16 characters.
            QTest::newRow(qPrintable(tag + u"16 characters from the label"_s))
                << *kind << label + u"251"_s + sixteen << QString() << sixteen << QString();
            QTest::newRow(qPrintable(tag + u"lot number from the label"_s))
                << *kind << label + u"251"_s + lot << QString() << lot << QString();
            // A value of the wrong length, or a bad check digit below, shows an error yet the
            // product is still saved, without a number.
            QTest::newRow(qPrintable(tag + u"number too long"_s))
                << *kind << longNumber << QString() << QString() << u"개체번호(251) 자리수 오류"_s;
            QTest::newRow(qPrintable(tag + u"reference of another length"_s))
                << *kind << label + u"251"_s + reference << QString() << QString()
                << u"개체번호(251) 자리수 오류"_s;
            QTest::newRow(qPrintable(tag + u"malformed"_s))
                << *kind << badCheck << QString() << QString() << u"(01) 검증번호 오류"_s;
        }
    }

    void aGs1LabelIsDescribedAndGivesItsNumber() {
        QFETCH(ExCase, kind);
        QFETCH(QString, code);
        QFETCH(QString, scannedIdNo);
        QFETCH(QString, idNo);
        QFETCH(QString, message);
        // Where no error is expected, the message is the label's own description as ReadGs1 gives
        // it.
        if (message.isEmpty())
            message = ReadGs1(code).label.describe();
        QVERIFY(!message.isEmpty());
        start();
        onEntry(kind, [&](QDialog* form) {
            if (!scannedIdNo.isEmpty())
                scan(form, scannedIdNo);
            scan(form, code);
            QCOMPARE(text(form, "L_msg"), message);
            // One row alone saves a screenshot.
            if (qstrcmp(QTest::currentDataTag(), "co_sale_ex number from the label") == 0)
                saveSnapshot(form, kind.entry + u"-gs1"_s);
            // The same label scanned again is a duplicate.
            scan(form, code);
            QCOMPARE(text(form, "L_msg"), u"이미 스캐닝된 전표입니다."_s);
        });
        // The whole scan, symbology identifier included, is the stored barcode.
        QCOMPARE(rows(kind), QStringList{owner(kind) + u'|' + code + u'|' + idNo});
    }

    void scansTypedDuringAMessageAreHandledInOrder_data() { addExCases(); }
    void scansTypedDuringAMessageAreHandledInOrder() {
        QFETCH(ExCase, kind);
        start();
        // ProductA's insert is the one refused; the other products go through.
        execSql(db(), u"create temp trigger refuse before insert on %1 when new.prod_no = '%2' "
                      "begin select raise(abort, 'refused'); end"_s.arg(kind.table, ProductA));
        const QString third = u"8801234900030123403"_s;
        bool closed = false;
        onShown(kind.entry, [&](QDialog* form) {
            NextMessage said;
            // All four scans and the Escape are queued before the screen handles any, so IdNo,
            // ProductB and the third code are still waiting when ProductA's refusal message comes
            // up.
            postKeys(form, {ProductA, IdNo, ProductB, third}, true);
            QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 10000); // Escape closes after the scans
            closed = true;
            // The message still appeared for the refused product.
            QCOMPARE(said.text(), u"저장할 수 없습니다."_s);
        });
        QVERIFY(OpenScreen(device.terminal(), kind.entry));
        QVERIFY(closed);
        // IdNo, queued after the refused ProductA, goes with ProductB, and the third code gets no
        // number.
        QCOMPARE(rows(kind), (QStringList{owner(kind) + u'|' + ProductB + u'|' + IdNo,
                                          owner(kind) + u'|' + third + u'|'}));
    }

    void theMenuOpensTheScreensOfTheMode_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("screen");
        // With the settings start() writes, each menu button opens the screen of its kind.
        QTest::newRow("shipments") << u"b_sale"_s << u"FrmCo_sale_ex"_s;
        QTest::newRow("purchases") << u"b_buy"_s << u"FrmDs_Buy"_s;
        QTest::newRow("stock") << u"b_stock"_s << u"FrmCo_stock_ex"_s;
    }
    void theMenuOpensTheScreensOfTheMode() {
        QFETCH(QString, button);
        QFETCH(QString, screen);
        start();
        bool shown = false;
        onShown(screen, [&](QDialog* form) {
            shown = true;
            tap(form, "b_close");
        });
        tap(main.get(), qPrintable(button));
        // shown is set when the handler ran, that is when the button opened that very screen.
        QVERIFY(shown);
    }
};

QTEST_MAIN(TestExEntry)
#include "test_exentry.moc"
