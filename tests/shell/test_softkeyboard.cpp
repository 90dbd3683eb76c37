/*
 * Drives the registered store and meat screens of a terminal connected to a scripted peer, and
 * checks focus, keyboard placement, typed text and the vendor list. The keyboard is looked up as
 * the widget named softKeyboard. Its keys are items in the QML tree under that widget's root,
 * matched by meta-object class name and, for character keys, by their text property. tapKey clicks
 * a key's centre inside the view, so every key press takes the same mouse path a finger would.
 * Each slot opens a screen through onScreen, and its callback runs while that screen is shown.
 */
#include "meat/meatscreens.h"
#include "shell/frmmain.h"
#include "shell/keys.h"
#include "shell/screens.h"
#include "shell/softkeyboard.h"
#include "store/storescreens.h"
#include "support/scriptedpeer.h"
#include "support/snapshot.h"
#include "support/testdevice.h"
#include "support/testsql.h"
#include "support/uidriver.h"

#include <QLineEdit>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTableWidget>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// Searches all application widgets on every call rather than caching, so a view made later is
// still found. It returns the first widget named softKeyboard cast to QQuickWidget, or null when
// there is none or the cast fails.
QQuickWidget* keyboardView() {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("softKeyboard"))
            return qobject_cast<QQuickWidget*>(widget);
    return nullptr;
}

// Counts as shown only when the program's flag and the widget's own visibility agree. A missing
// view counts as hidden.
bool keyboardShown() {
    QQuickWidget* view = keyboardView();
    return SoftKeyboardVisible() && view && view->isVisible();
}

// The keys without a character of their own, by the label they show.
const QList<std::pair<QString, QString>> FunctionKeys = {
    {u"↑"_s, u"ShiftKey"_s},
    {u"←"_s, u"BackspaceKey"_s},
    {u"123"_s, u"SymbolModeKey"_s},
    {u"가/A"_s, u"SymbolModeKey"_s},
    {u"한/영"_s, u"ChangeLanguageKey"_s},
    {u"▼"_s, u"HideKeyboardKey"_s},
    {u"엔터"_s, u"EnterKey"_s},
    {u" "_s, u"SpaceKey"_s},
};

// Hidden items and items without a keyType property never match. A label listed in FunctionKeys
// matches on class name alone, as its type plus an underscore, so ShiftKey_x matches but ShiftKeyX
// does not. Other labels need a class starting with Key_ and an equal text property. Both 123 and
// 가/A map to SymbolModeKey, so either label finds whichever symbol-mode key is visible.
bool isKey(QQuickItem* item, const QString& label) {
    if (!item->isVisible() || !item->property("keyType").isValid())
        return false;
    const QString type = QString::fromLatin1(item->metaObject()->className());
    for (const auto& [functionLabel, functionType] : FunctionKeys)
        if (functionLabel == label)
            return type.startsWith(functionType + u'_');
    return type.startsWith(u"Key_"_s) && item->property("text").toString() == label;
}

// Depth-first search through childItems. It returns the first match in that order, or null.
QQuickItem* findKey(QQuickItem* item, const QString& label) {
    if (isKey(item, label))
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* key = findKey(child, label))
            return key;
    return nullptr;
}

// Taps a key of the keyboard as a finger does.
void tapKey(const QString& label) {
    QQuickWidget* view = keyboardView();
    QVERIFY(view && view->isVisible());
    // The layouts are listed in the background when the keyboard is first shown.
    QQuickItem* key = nullptr;
    // Retries the whole search until a key turns up or the macro's timeout ends. The extra
    // parentheses make the assignment the tested value.
    QTRY_VERIFY2((key = findKey(view->rootObject(), label)), qPrintable(u"no key "_s + label));
    // The key's centre in scene coordinates is used as the click point inside the view.
    const QPointF centre = key->mapToScene(QPointF(key->width() / 2, key->height() / 2));
    QTest::mouseClick(view, Qt::LeftButton, {}, centre.toPoint());
    // Lets pending events run so the field is updated before the caller reads it.
    QCoreApplication::processEvents();
}

// The keyboard lies within the screen, over its whole width, and leaves the field visible.
void verifyPlacedBeside(QDialog* form, QWidget* field) {
    QQuickWidget* view = keyboardView();
    QVERIFY(view);
    QCOMPARE(view->parentWidget(), form);
    QCOMPARE(view->width(), 240);
    QVERIFY(view->height() >= 100);
    QVERIFY(form->rect().contains(view->geometry()));
    // The field's rectangle is mapped into the form's coordinates, because the view's geometry is
    // relative to its parent, which was checked to be the form.
    const QRect fieldArea(field->mapTo(form, QPoint(0, 0)), field->size());
    QVERIFY(!fieldArea.intersects(view->geometry()));
}

// Reads column 0 of each row of StringGrid1 in row order, so an empty grid gives an empty list.
// Every row must have an item in column 0, since that cell is dereferenced.
QStringList codesListed(QDialog* form) {
    auto* grid = control<QTableWidget>(form, "StringGrid1");
    QStringList codes;
    for (int row = 0; row < grid->rowCount(); ++row)
        codes << grid->item(row, 0)->text();
    return codes;
}

} // namespace

// The on-screen keyboard on the real screens of a started terminal: "입력키" opens and closes it,
// its keys type Hangul, English and digits into the focused field, the scanner types on while it
// is shown, and the screens that open or close it by themselves still do.
class TestSoftKeyboard : public QObject {
    Q_OBJECT
    TestDevice device;
    // Built in initTestCase after the settings are written, and reset in cleanupTestCase before
    // peer.
    std::unique_ptr<TFrmMain> main;
    // Its port is written into the settings as srv_port.
    std::unique_ptr<ScriptedPeer> peer;

    // Opens the screen, runs `work` on it and closes it unless `work` did.
    void onScreen(const QString& name, const std::function<void(QDialog*)>& work) {
        // The callback is registered before OpenScreen is called. If work already closed the
        // screen, reject is skipped.
        onShown(name, [&](QDialog* form) {
            work(form);
            if (form->isVisible())
                form->reject();
        });
        QVERIFY(OpenScreen(device.terminal(), name));
    }

private Q_SLOTS:
    // Screens are registered and the peer answers probes before anything else. The settings
    // carrying its port are written before TFrmMain is built, and the vendor rows are inserted
    // only after the link reports connected within 5000 ms.
    void initTestCase() {
        RegisterStoreScreens();
        RegisterMeatScreens();
        peer = std::make_unique<ScriptedPeer>();
        peer->answerProbes();
        QVERIFY(device.writeSettings({{"srv_port", QString::number(peer->port())},
                                      {"mart_fg", QStringLiteral("1")},
                                      {"com_cd", QStringLiteral("10001")},
                                      {"com_nm", QStringLiteral("한우명가")}}));
        main = std::make_unique<TFrmMain>(device.terminal(), device.root());
        QVERIFY(main->startResult() == TFrmMain::Start::Running);
        CreateCommonDialogs(device.terminal());
        QTRY_VERIFY_WITH_TIMEOUT(device.terminal().link().Connected(), 5000);
        // Two vendors. In keysTypeIntoTheField, both 다솜 and 305 list only 30503, and 10001 never
        // appears.
        for (const auto& [code, name] :
             {std::pair{u"10001"_s, u"한우명가"_s}, std::pair{u"30503"_s, u"다솜정육"_s}})
            execSql(device.db(), u"insert into mm_com (com_cd, com_nm) values (?, ?)"_s,
                    {code, name});
    }
    void cleanupTestCase() {
        DestroyCommonDialogs();
        main.reset();
        peer.reset();
    }
    // Runs before every slot, so each slot begins with the keyboard requested hidden.
    void init() { ShowSip(false); }

    void inputKeyOpensAndClosesTheKeyboard_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("button");
        // FrmBuy, FrmMm_com and FrmFindCust use b_key, and the other four screens use b_inputKey.
        const std::pair<const char*, const char*> screens[] = {
            {"FrmBuy", "b_key"},
            {"FrmBuy_view", "b_inputKey"},
            {"FrmMm_bar", "b_inputKey"},
            {"FrmMm_bar_view", "b_inputKey"},
            {"FrmTt_BarPrint_view", "b_inputKey"},
            {"FrmMm_com", "b_key"},
            {"FrmFindCust", "b_key"},
        };
        for (const auto& [form, button] : screens)
            QTest::newRow(form) << QString::fromLatin1(form) << QString::fromLatin1(button);
    }
    void inputKeyOpensAndClosesTheKeyboard() {
        QFETCH(QString, form);
        QFETCH(QString, button);
        // The same button toggles the keyboard. After the second tap the view still exists, since
        // keyboardView is dereferenced, but it is invisible, and focus stays in e_find_cd
        // throughout.
        onScreen(form, [&](QDialog* screen) {
            auto* field = control<QLineEdit>(screen, "e_find_cd");
            field->setFocus();
            QVERIFY(!keyboardShown());
            tap(screen, qPrintable(button));
            QVERIFY(keyboardShown());
            QCOMPARE(QApplication::focusWidget(), field);
            verifyPlacedBeside(screen, field);
            saveSnapshot(screen, form + u"-keyboard"_s);
            tap(screen, qPrintable(button));
            QVERIFY(!SoftKeyboardVisible());
            QVERIFY(!keyboardView()->isVisible());
            QCOMPARE(QApplication::focusWidget(), field);
        });
    }

    // Typed on the vendor lookup, whose list follows the search text; Enter of the keyboard
    // searches as the scanner's does. Each row leaves the keyboard in Hangul.
    void keysTypeIntoTheField_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        // ㄷㅏ, then ㅅㅗ, then ㅁ as a final consonant build 다솜, and Enter lists only 30503.
        QTest::newRow("Hangul syllables")
            << QStringList{u"ㄷ"_s, u"ㅏ"_s, u"ㅅ"_s, u"ㅗ"_s, u"ㅁ"_s, u"엔터"_s} << u"다솜"_s
            << QStringList{u"30503"_s};
        // Without Enter the list stays empty even though 한우 starts a vendor name.
        QTest::newRow("two syllables and a space")
            << QStringList{u"ㅎ"_s, u"ㅏ"_s, u"ㄴ"_s, u"ㅇ"_s, u"ㅜ"_s, u" "_s} << u"한우 "_s
            << QStringList{};
        // ㄲ is found only once shift has brought up its page.
        QTest::newRow("double consonant of the shift page")
            << QStringList{u"↑"_s, u"ㄲ"_s, u"ㅏ"_s, u"엔터"_s} << u"까"_s << QStringList{};
        // The backspace removes ㅏ and leaves ㄱ, which ㅗ then joins to give 고.
        QTest::newRow("backspace takes back a letter")
            << QStringList{u"ㄱ"_s, u"ㅏ"_s, u"←"_s, u"ㅗ"_s, u"엔터"_s} << u"고"_s
            << QStringList{};
        // Shift applies to the next letter only, so c becomes C but a and b stay small. The second
        // 한/영 returns to Hangul before Enter.
        QTest::newRow("English after the language key")
            << QStringList{u"한/영"_s, u"a"_s, u"b"_s, u"↑"_s, u"c"_s, u"한/영"_s, u"엔터"_s}
            << u"abC"_s << QStringList{};
        // 305 matches the code 30503 but not 10001.
        QTest::newRow("digits") << QStringList{u"123"_s, u"3"_s,    u"0"_s,
                                               u"5"_s,   u"가/A"_s, u"엔터"_s}
                                << u"305"_s << QStringList{u"30503"_s};
    }
    // Each row is tapped on FrmMm_com after b_key. The keyboard must stay shown, with focus in the
    // field.
    void keysTypeIntoTheField() {
        QFETCH(QStringList, keys);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        onScreen(u"FrmMm_com"_s, [&](QDialog* screen) {
            auto* field = control<QLineEdit>(screen, "e_find_cd");
            tap(screen, "b_key");
            QVERIFY(keyboardShown());
            for (const QString& key : keys)
                tapKey(key);
            QCOMPARE(field->text(), text);
            QCOMPARE(codesListed(screen), codes);
            QVERIFY(keyboardShown());
            QCOMPARE(QApplication::focusWidget(), field);
            // Only the Hangul syllables row saves a snapshot, and it is recognised by its first
            // key.
            if (keys.first() == u"ㄷ"_s)
                saveSnapshot(screen, u"FrmMm_com-typed"_s);
        });
    }

    void scannerTypesWhileTheKeyboardIsShown() {
        onScreen(u"FrmMm_com"_s, [&](QDialog* screen) {
            auto* field = control<QLineEdit>(screen, "e_find_cd");
            tap(screen, "b_key");
            QVERIFY(keyboardShown());
            // The scanned code lands in the field while the keyboard is up, and the list follows
            // it.
            scanInto(field, u"30503"_s);
            QCOMPARE(field->text(), u"30503"_s);
            QCOMPARE(codesListed(screen), QStringList{u"30503"_s});
            QVERIFY(keyboardShown());
        });
    }

    void hideKeyClosesTheKeyboard() {
        onScreen(u"FrmBuy_view"_s, [&](QDialog* screen) {
            tap(screen, "b_inputKey");
            QVERIFY(keyboardShown());
            // Hides the keyboard from its own key rather than from the screen's button.
            tapKey(u"▼"_s);
            QVERIFY(!keyboardShown());
            // "입력키" opens it again.
            tap(screen, "b_inputKey");
            QVERIFY(keyboardShown());
        });
    }

    // The purchase of an item the terminal does not know opens the keyboard for its name, above
    // the name; Enter in the name closes it again.
    void newItemOpensTheKeyboardForItsName() {
        onScreen(u"FrmBuy"_s, [&](QDialog* screen) {
            scanInto(control<QLineEdit>(screen, "e_find_cd"), u"2000001"_s); // a second's wait
            auto* name = control<QLineEdit>(screen, "e_item_nm");
            QCOMPARE(QApplication::focusWidget(), name);
            QVERIFY(keyboardShown());
            verifyPlacedBeside(screen, name);
            saveSnapshot(screen, u"FrmBuy-new-item-keyboard"_s);
            // After ㅗ, ㅅ first joins 소 as a final consonant, and the following ㅣ takes it over to
            // start 시. The same happens for ㅈ, which gives 소시지.
            for (const QString& key : {u"ㅅ"_s, u"ㅗ"_s, u"ㅅ"_s, u"ㅣ"_s, u"ㅈ"_s, u"ㅣ"_s})
                tapKey(key);
            tapKey(u"엔터"_s);
            QCOMPARE(name->text(), u"소시지"_s);
            // Enter in the name moves focus to e_buy_pp and hides the keyboard.
            QCOMPARE(focusedName(), u"e_buy_pp"_s);
            QVERIFY(!keyboardShown());
        });
    }

    // Choosing a customer beside the list closes the keyboard.
    void choosingACustomerClosesTheKeyboard() {
        execSql(device.db(),
                u"insert into mm_cust (cust_cd, cust_nm) values ('20001', '한우명가')"_s);
        onScreen(u"FrmFindCust"_s, [&](QDialog* screen) {
            tap(screen, "b_key");
            QVERIFY(keyboardShown());
            // The checks after onScreen run once the screen has closed, whether the choice closed
            // it or onScreen rejected it.
            tap(screen, "b_ok2");
        });
        QVERIFY(!SoftKeyboardVisible());
        // The chosen customer's code is kept in the device settings.
        QCOMPARE(device.settings().cust_cd, u"20001"_s);
    }
};

// A hand-written main rather than QTEST_MAIN lets UseSoftKeyboard run before the QApplication
// exists.
int main(int argc, char* argv[]) {
    UseSoftKeyboard();
    QApplication app(argc, argv);
    // Fixes the DPI the application uses at 96, so pixel layouts do not depend on the host
    // display.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestSoftKeyboard test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_softkeyboard.moc"
