/*
 * Drives the settings screen TFrmConfig on one TestDevice shared by all tests, and checks what it
 * shows, what its keypad types, what it stores, what it refuses, and its database reset. Each test
 * registers an onShown callback, which runs when the named dialog appears, taps controls and
 * copies results into captured locals. OpenForm then shows the screen and returns after the
 * callback has closed it, so the assertions on those locals follow OpenForm. init removes the
 * settings file and database backup and reloads, so every test starts from the same values: shop
 * code 0001, port 9801, store mode. A NextMessage captures the text of the next message box shown
 * after it is created.
 */
#include "core/ini.h"
#include "core/settings.h"
#include "shell/dialogs.h"
#include "shell/frmconfig.h"
#include "shell/screens.h"
#include "support/snapshot.h"
#include "support/testdevice.h"
#include "support/uidriver.h"
#include "terminal/schema.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <optional>

using namespace mvpda;

namespace {

// The host paths come from the terminal's own path table, so tests follow wherever the device root
// puts the files.
QString settingsFile(TestDevice& device) {
    return device.terminal().NativePath(device.terminal().paths().settingsFile);
}

QString databaseFile(TestDevice& device) {
    return device.terminal().NativePath(device.terminal().paths().databaseFile);
}

// A reset is expected to leave the old database beside the live one with ".bak" appended.
QString backupFile(TestDevice& device) {
    return databaseFile(device) + QStringLiteral(".bak");
}

// Replaces the edit's text from the keyboard.
void retype(QLineEdit* edit, const QString& text) {
    // The click gives focus, and processEvents lets the focus change land before the keys. Ctrl+A
    // then Delete clears the old text so the new text is not appended; an empty string leaves the
    // edit empty.
    QTest::mouseClick(edit, Qt::LeftButton);
    QCoreApplication::processEvents();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Returns the first column of every row as text. A failed query gives the single entry "query
// failed", so it cannot pass for an expected empty list. finish releases the result set before
// QySelect is reused.
QStringList column(Database& db, const QString& sql) {
    QStringList values;
    if (!db.OpenQuery(db.QySelect, sql))
        return {QStringLiteral("query failed")};
    while (db.QySelect.next())
        values << db.QySelect.value(0).toString();
    db.QySelect.finish();
    return values;
}

QStringList items(Database& db) {
    return column(db, QStringLiteral("select item_cd from mm_items order by item_cd"));
}

// Sorted table names, so the schemas of two databases can be compared as lists.
QStringList tables(Database& db) {
    return column(
        db, QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
}

// A separate Database named "peek" reads another file, here the backup, without touching the
// device's own connection.
QStringList itemsInFile(const QString& file) {
    Database peek(QStringLiteral("peek"), nullptr);
    peek.setFile(file);
    const QStringList found = items(peek);
    return found;
}

// Leaves mm_items holding exactly the given codes, all with the same name, and returns false at
// the first statement that fails.
bool setItems(TestDevice& device, const QStringList& codes) {
    Database& db = device.db();
    if (!db.ExecSql(db.QyInsert, QStringLiteral("delete from mm_items")))
        return false;
    for (const QString& code : codes)
        if (!db.ExecSql(db.QyInsert,
                        QStringLiteral("insert into mm_items (item_cd, item_nm) values (?, ?)"),
                        {code, QStringLiteral("우유")}))
            return false;
    return true;
}

// Opens the settings screen, presses "DB초기화" and answers the question; returns the text of
// the question and of the notice that follows a yes.
std::pair<QString, QString> answerDatabaseReset(TestDevice& device, bool yes) {
    QString question;
    // Set only on a yes, just before b_ok, so it catches the notice that follows the question
    // rather than the question itself; on a no the second returned value is empty.
    std::optional<NextMessage> notice;
    onShown(QStringLiteral("FrmConfig"), [&](QDialog* form) {
        // Registered inside the FrmConfig callback, so it catches only the question raised by
        // b_new_db; the box is answered during that tap, and b_close then shuts the screen.
        onShown(QStringLiteral("FrmMsg"), [&](QDialog* box) {
            question = control<QPlainTextEdit>(box, "MemoMsg")->toPlainText();
            // A failing QVERIFY here returns from the callback only; the failure is still recorded
            // against the test.
            QVERIFY(control(box, "b_close")->isEnabled());
            if (yes) {
                notice.emplace();
                tap(box, "b_ok");
            } else {
                tap(box, "b_close");
            }
        });
        tap(form, "b_new_db");
        tap(form, "b_close");
    });
    OpenForm<TFrmConfig>(device.terminal(), QStringLiteral("FrmConfig"));
    return {question, notice ? notice->text() : QString()};
}

} // namespace

class TestFrmConfig : public QObject {
    Q_OBJECT
    TestDevice device;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(device.start());
        CreateCommonDialogs(device.terminal());
    }
    void cleanupTestCase() { DestroyCommonDialogs(); }
    // Deleting the settings file before LoadSettings makes the terminal fall back to its defaults;
    // deleting the backup keeps one reset test's copy from being read by the next.
    void init() {
        QFile::remove(settingsFile(device));
        QFile::remove(backupFile(device));
        device.terminal().LoadSettings();
    }

    // Values are written through the terminal and reloaded before the screen opens. mart_fg 0 must
    // select RadioButton2 and ex_bar_fg 1 must check CheckBox1. The screen opens with focus in the
    // shop code edit and the cursor after its four characters, which the keypad test relies on.
    void showsTheSettings() {
        for (const auto& [key, value] : {std::pair{"shop_cd", "0007"},
                                         {"srv_ip", "192.168.1.5"},
                                         {"srv_port", "9900"},
                                         {"pos_no", "0031"},
                                         {"mart_fg", "0"},
                                         {"ex_bar_fg", "1"}})
            QVERIFY(device.terminal().WriteSetting(QLatin1String(key), QLatin1String(value)));
        device.terminal().LoadSettings();
        onShown(QStringLiteral("FrmConfig"), [](QDialog* form) {
            QCOMPARE(form->size(), QSize(240, 340));
            QCOMPARE(control<QLabel>(form, "L_title")->text(), QStringLiteral("환경설정"));
            auto* shop = control<QLineEdit>(form, "e_shop_cd");
            QCOMPARE(shop->text(), QStringLiteral("0007"));
            QCOMPARE(control<QLineEdit>(form, "e_ip")->text(), QStringLiteral("192.168.1.5"));
            QCOMPARE(control<QLineEdit>(form, "e_port")->text(), QStringLiteral("9900"));
            QCOMPARE(control<QLineEdit>(form, "e_pos_no")->text(), QStringLiteral("0031"));
            QVERIFY(!control<QRadioButton>(form, "RadioButton1")->isChecked());
            QVERIFY(control<QRadioButton>(form, "RadioButton2")->isChecked());
            QVERIFY(control<QCheckBox>(form, "CheckBox1")->isChecked());
            QCoreApplication::processEvents();
            QCOMPARE(QApplication::focusWidget(), shop);
            QCOMPARE(shop->cursorPosition(), 4);
            saveSnapshot(form, QStringLiteral("FrmConfig"));
            tap(form, "b_close");
        });
        OpenForm<TFrmConfig>(device.terminal(), QStringLiteral("FrmConfig"));
    }

    // The keypad edits the focused edit at its end. Worked from the defaults: shop "0001" → b_bs
    // "000" → b_7 "0007".
    void padTypesIntoTheFocusedEdit() {
        QString shopCode, ip, port;
        onShown(QStringLiteral("FrmConfig"), [&](QDialog* form) {
            auto* shop = control<QLineEdit>(form, "e_shop_cd");
            QCoreApplication::processEvents();
            tap(form, "b_bs"); // one character, not the whole entry
            QCOMPARE(shop->text(), QStringLiteral("000"));
            tap(form, "b_7");
            shopCode = shop->text();

            // A tap at the start of the edit still appends.
            auto* e_ip = control<QLineEdit>(form, "e_ip");
            QTest::mouseClick(e_ip, Qt::LeftButton, {}, QPoint(3, e_ip->height() / 2));
            QCoreApplication::processEvents();
            QCOMPARE(QApplication::focusWidget(), e_ip);
            for (const char* key : {"b_bs", "b_2", "b_5", "b_4"})
                tap(form, key);
            ip = e_ip->text();

            // Tapping the port label moves focus to e_port, and keypad taps leave focus there. The
            // pad checks nothing: "9801" → "98" → "98." → "98.13689" is accepted into the edit and
            // refused only on save.
            tap(form, "b_port"); // the label leads to its edit
            auto* e_port = control<QLineEdit>(form, "e_port");
            QCOMPARE(QApplication::focusWidget(), e_port);
            for (const char* key : {"b_bs", "b_bs", "b_dot", "b_1", "b_3", "b_6", "b_8", "b_9"})
                tap(form, key);
            port = e_port->text();
            QCOMPARE(QApplication::focusWidget(), e_port);
            tap(form, "b_close");
        });
        OpenForm<TFrmConfig>(device.terminal(), QStringLiteral("FrmConfig"));
        QCOMPARE(shopCode, QStringLiteral("0007"));
        QCOMPARE(ip, QStringLiteral("127.0.0.254"));
        QCOMPARE(port, QStringLiteral("98.13689"));
    }

    // Rows cover both modes, the port bounds 1 and 65535, and a host name in place of a dotted
    // address, which is stored as typed.
    void saveWritesEveryKey_data() {
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("pos");
        QTest::addColumn<bool>("store");
        QTest::addColumn<bool>("otherBarcodes");
        QTest::newRow("store mode")
            << QStringLiteral("0002") << QStringLiteral("192.168.0.10") << QStringLiteral("9802")
            << QStringLiteral("0022") << true << false;
        QTest::newRow("meat mode with other firms' barcodes")
            << QStringLiteral("0003") << QStringLiteral("10.1.1.7") << QStringLiteral("9801")
            << QStringLiteral("0023") << false << true;
        QTest::newRow("lowest port")
            << QStringLiteral("0001") << QStringLiteral("127.0.0.1") << QStringLiteral("1")
            << QStringLiteral("0021") << true << false;
        QTest::newRow("highest port")
            << QStringLiteral("0001") << QStringLiteral("pc.local") << QStringLiteral("65535")
            << QStringLiteral("0021") << true << false;
    }
    void saveWritesEveryKey() {
        QFETCH(QString, shop);
        QFETCH(QString, ip);
        QFETCH(QString, port);
        QFETCH(QString, pos);
        QFETCH(bool, store);
        QFETCH(bool, otherBarcodes);
        bool closed = false;
        onShown(QStringLiteral("FrmConfig"), [&](QDialog* form) {
            retype(control<QLineEdit>(form, "e_shop_cd"), shop);
            retype(control<QLineEdit>(form, "e_ip"), ip);
            retype(control<QLineEdit>(form, "e_port"), port);
            retype(control<QLineEdit>(form, "e_pos_no"), pos);
            // A radio click selects the mode outright, but the checkbox toggles, so it is clicked
            // only when its state differs from the one wanted.
            QTest::mouseClick(control(form, store ? "RadioButton1" : "RadioButton2"),
                              Qt::LeftButton);
            auto* otherFirms = control<QCheckBox>(form, "CheckBox1");
            if (otherFirms->isChecked() != otherBarcodes)
                QTest::mouseClick(otherFirms, Qt::LeftButton);
            tap(form, "b_ok");
            // Read inside the callback: a successful save should already have hidden the form.
            closed = !form->isVisible();
        });
        OpenForm<TFrmConfig>(device.terminal(), QStringLiteral("FrmConfig"));
        QVERIFY(closed);
        // Both the settings file and the loaded settings must change; the booleans are stored as
        // "1" and "0".
        const auto stored = [this](const char* key) { return device.storedSetting(key); };
        QCOMPARE(stored("shop_cd"), shop);
        QCOMPARE(stored("srv_ip"), ip);
        QCOMPARE(stored("srv_port"), port);
        QCOMPARE(stored("pos_no"), pos);
        QCOMPARE(stored("mart_fg"), store ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(stored("ex_bar_fg"), otherBarcodes ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(device.settings().shop_cd, shop);
        QCOMPARE(device.settings().srv_ip, ip);
        QCOMPARE(device.settings().srv_port, port);
        QCOMPARE(device.settings().pos_no, pos);
        QCOMPARE(device.settings().mart_fg, store);
        QCOMPARE(device.settings().ex_bar_fg, otherBarcodes);
    }

    // Without these the terminal cannot reach its PC or name its uploads: the screen says which
    // field is wrong, stays open with the entries and stores nothing.
    void incompleteEntriesAreRefused_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // One message covers an empty port, 0, 65536, a decimal point and letters, so only whole
        // numbers from 1 to 65535 pass. Two spaces count as no server address.
        const QString port = QStringLiteral("서버 포트는 1에서 65535 사이의\n\n숫자로 입력하세요.");
        QTest::newRow("empty shop code")
            << QStringLiteral("e_shop_cd") << QString() << QStringLiteral("점포코드를 입력하세요.");
        QTest::newRow("blank server address") << QStringLiteral("e_ip") << QStringLiteral("  ")
                                              << QStringLiteral("서버 IP를 입력하세요.");
        QTest::newRow("empty terminal number")
            << QStringLiteral("e_pos_no") << QString() << QStringLiteral("PDA 번호를 입력하세요.");
        QTest::newRow("empty port") << QStringLiteral("e_port") << QString() << port;
        QTest::newRow("port 0") << QStringLiteral("e_port") << QStringLiteral("0") << port;
        QTest::newRow("port above 65535")
            << QStringLiteral("e_port") << QStringLiteral("65536") << port;
        QTest::newRow("port with a point")
            << QStringLiteral("e_port") << QStringLiteral("98.01") << port;
        QTest::newRow("port with letters")
            << QStringLiteral("e_port") << QStringLiteral("98o1") << port;
    }
    // Meat mode is picked before b_ok, so mart_fg still being true afterwards shows nothing was
    // applied, and the missing file shows nothing was written. The message is caught by said, and
    // kept equal to typed shows the entries were left as typed.
    void incompleteEntriesAreRefused() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        NextMessage said;
        bool open = false;
        QString kept;
        onShown(QStringLiteral("FrmConfig"), [&](QDialog* form) {
            auto* edit = control<QLineEdit>(form, qPrintable(field));
            retype(edit, typed);
            QTest::mouseClick(control(form, "RadioButton2"), Qt::LeftButton);
            tap(form, "b_ok");
            open = form->isVisible();
            kept = edit->text();
            tap(form, "b_close");
        });
        OpenForm<TFrmConfig>(device.terminal(), QStringLiteral("FrmConfig"));
        QCOMPARE(said.text(), message);
        QVERIFY(open);
        QCOMPARE(kept, typed);
        QVERIFY(!QFileInfo::exists(settingsFile(device)));
        QVERIFY(device.settings().mart_fg);
    }

    void closeDoesNotSave_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("닫기") << false;
        QTest::newRow("Esc") << true;
    }
    // Both 닫기 and Esc in an edit close without storing the edits: no settings file appears and the
    // defaults stay loaded.
    void closeDoesNotSave() {
        QFETCH(bool, escape);
        onShown(QStringLiteral("FrmConfig"), [&](QDialog* form) {
            auto* e_shop_cd = control<QLineEdit>(form, "e_shop_cd");
            retype(e_shop_cd, QStringLiteral("0099"));
            QTest::mouseClick(control(form, "RadioButton2"), Qt::LeftButton);
            if (escape)
                QTest::keyClick(e_shop_cd, Qt::Key_Escape);
            else
                tap(form, "b_close");
        });
        OpenForm<TFrmConfig>(device.terminal(), QStringLiteral("FrmConfig"));
        QVERIFY(!QFileInfo::exists(settingsFile(device)));
        QCOMPARE(device.settings().shop_cd, QStringLiteral("0001"));
        QVERIFY(device.settings().mart_fg);
    }

    void saveFailureKeepsTheEntries() {
        // A file where the User folder belongs: the settings file cannot be written.
        const QString userDir = device.terminal().NativePath(device.terminal().paths().userDir);
        // The folder is deleted and a plain file created at its path; cleanPath strips any
        // trailing separator so the file takes the folder's own name.
        QVERIFY(QDir(userDir).removeRecursively());
        QFile blocker(QDir::cleanPath(userDir));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        NextMessage message;
        bool open = false;
        QString kept;
        onShown(QStringLiteral("FrmConfig"), [&](QDialog* form) {
            auto* e_pos_no = control<QLineEdit>(form, "e_pos_no");
            retype(e_pos_no, QStringLiteral("0099"));
            tap(form, "b_ok");
            open = form->isVisible();
            kept = e_pos_no->text();
            tap(form, "b_close");
        });
        OpenForm<TFrmConfig>(device.terminal(), QStringLiteral("FrmConfig"));
        // The folder is restored before the assertions, because a failing QCOMPARE returns at once
        // and would leave the shared device unable to save in later tests.
        QVERIFY(blocker.remove());
        QVERIFY(QDir().mkpath(userDir));
        QCOMPARE(message.text(), QStringLiteral("설정을 저장할 수 없습니다."));
        QVERIFY(open);
        QCOMPARE(kept, QStringLiteral("0099"));
    }

    // On a no, the question text must match exactly, no notice follows, no backup is made and the
    // items remain.
    void databaseResetAnsweredNo() {
        QVERIFY(setItems(device, {QStringLiteral("8801")}));
        const auto [question, notice] = answerDatabaseReset(device, false);
        QCOMPARE(question, QStringLiteral("모든 DB를 초기화 합니까?\n\n저장된 모든 DB는 "
                                          "삭제되며\n\n새롭게 DB가 생성됩니다."));
        QCOMPARE(notice, QString());
        QVERIFY(!QFileInfo::exists(backupFile(device)));
        QCOMPARE(items(device.db()), QStringList{QStringLiteral("8801")});
    }

    // UpgradeDatabase on an empty file gives the table set a fresh database should have. After a
    // yes, the live database must have that same set and no items, and the backup holds the old
    // rows.
    void databaseResetKeepsTheLastCopy() {
        Database reference(QStringLiteral("reference"), Database::Logger());
        reference.setFile(QDir(device.root()).filePath(QStringLiteral("reference.db")));
        UpgradeDatabase(reference);

        QVERIFY(setItems(device, {QStringLiteral("8801"), QStringLiteral("8802")}));
        QCOMPARE(answerDatabaseReset(device, true).second,
                 QStringLiteral("DB를 초기화하였습니다."));
        QCOMPARE(itemsInFile(backupFile(device)),
                 (QStringList{QStringLiteral("8801"), QStringLiteral("8802")}));
        QCOMPARE(items(device.db()), QStringList());
        QCOMPARE(tables(device.db()), tables(reference));

        // The new database is in use; a second reset replaces the older copy.
        QVERIFY(setItems(device, {QStringLiteral("8803")}));
        QCOMPARE(answerDatabaseReset(device, true).second,
                 QStringLiteral("DB를 초기화하였습니다."));
        // Only 8803 is in the backup, so the first copy was replaced, not kept alongside.
        QCOMPARE(itemsInFile(backupFile(device)), QStringList{QStringLiteral("8803")});
        QCOMPARE(items(device.db()), QStringList());
    }

    void databaseResetThatCannotMoveTheFile() {
        QVERIFY(setItems(device, {QStringLiteral("8804")}));
        // A directory with a child at the backup path makes the move fail; the notice then says
        // so, and the live rows stay untouched.
        QVERIFY(QDir().mkpath(backupFile(device) + QStringLiteral("/in-the-way")));
        QCOMPARE(answerDatabaseReset(device, true).second,
                 QStringLiteral("DB 파일을 옮길 수 없어\n\n초기화하지 못했습니다."));
        QCOMPARE(items(device.db()), QStringList{QStringLiteral("8804")});
        QVERIFY(QDir(backupFile(device)).removeRecursively());
    }
};

QTEST_MAIN(TestFrmConfig)
#include "test_frmconfig.moc"
