/*
 * Runs store screens in a program that never calls UseSoftKeyboard, and checks that the input-key
 * button reports a message and the field still takes typed text. Each row registers its callback
 * with onShown, opens the screen through OpenScreen, and rejects the screen itself at the end of
 * the callback.
 */
#include "shell/screens.h"
#include "shell/softkeyboard.h"
#include "store/storescreens.h"
#include "support/testdevice.h"
#include "support/uidriver.h"

#include <QLineEdit>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

// A terminal without the on-screen keyboard (the program did not ask for it, as when its package
// is missing): "입력키" says so instead of doing nothing, and the screen goes on working.
class TestSoftKeyboardMissing : public QObject {
    Q_OBJECT
    TestDevice device;

private Q_SLOTS:
    void initTestCase() {
        RegisterStoreScreens();
        QVERIFY(device.start({{"mart_fg", QStringLiteral("1")}}));
        CreateCommonDialogs(device.terminal());
    }
    void cleanupTestCase() { DestroyCommonDialogs(); }

    void inputKeySaysTheKeyboardIsMissing_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("button");
        QTest::newRow("FrmMm_com") << u"FrmMm_com"_s << u"b_key"_s;
        QTest::newRow("FrmBuy_view") << u"FrmBuy_view"_s << u"b_inputKey"_s;
    }
    void inputKeySaysTheKeyboardIsMissing() {
        QFETCH(QString, form);
        QFETCH(QString, button);
        onShown(form, [&](QDialog* screen) {
            auto* field = control<QLineEdit>(screen, "e_find_cd");
            field->setFocus();
            // Made before the tap so it captures the message the tap raises.
            NextMessage message;
            tap(screen, qPrintable(button));
            QCOMPARE(message.text(), u"화상 키보드가 설치되어 있지 않습니다.\n"
                                     u"(qt6-virtualkeyboard-plugin)"_s);
            QVERIFY(!SoftKeyboardVisible());
            // Types straight into the field, showing that input still works without the keyboard.
            typeText(field, u"30503"_s);
            QCOMPARE(field->text(), u"30503"_s);
            screen->reject();
        });
        QVERIFY(OpenScreen(device.terminal(), form));
    }
};

QTEST_MAIN(TestSoftKeyboardMissing)
#include "test_softkeyboard_missing.moc"
