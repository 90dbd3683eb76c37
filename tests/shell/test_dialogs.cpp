/*
 * Qt Test cases for the terminal's common dialogs: the message box, the numeric keypad, the
 * calendar date picker and the wait notice, run against a started TestDevice. Most tests register
 * an onShown handler before the call that opens a modal dialog. The handler inspects the dialog's
 * controls and answers it by tapping buttons or sending keys. Afterwards the test checks the
 * return value and the fields the dialog leaves in the device's shared state, such as
 * DialogConfirmed, KeypadValue, Today and PickedDate. These fields are preset to values the dialog
 * must overwrite, so a check can only pass if the dialog wrote them.
 */
#include "shell/dialogs.h"
#include "shell/form.h"
#include "shell/forms.h"
#include "shell/frmcalander.h"
#include "shell/frmmsg.h"
#include "shell/frmwait.h"
#include "shell/keys.h"
#include "shell/screens.h"
#include "support/snapshot.h"
#include "support/testdevice.h"
#include "support/uidriver.h"

#include <QCalendarWidget>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// A value for the how column that is no button's object name, so answer() can tell it from a tap.
const QString Escape = QStringLiteral("Esc");

// Answers a dialog with one of its buttons, or with the Esc key.
void answer(QDialog* dialog, const QString& how) {
    // The key goes to the focused widget, as a real key press would, falling back to the dialog
    // itself when nothing has the focus.
    if (how == Escape) {
        QWidget* focused = dialog->focusWidget();
        QTest::keyClick(focused ? focused : dialog, Qt::Key_Escape);
        return;
    }
    tap(dialog, qPrintable(how));
}

// Taps the cell of that day on the calendar's page; the day must occur once on the page.
void tapDay(QCalendarWidget* calendar, int day) {
    // The object name Qt gives the day grid inside a QCalendarWidget.
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(days);
    const QAbstractItemModel* model = days->model();
    // Row 0 holds the weekday headings. Days of the neighbouring months also fill the grid, so a
    // day that appears twice would hit its first cell; on the April 2026 page, 20 appears once.
    for (int row = 1; row < model->rowCount(); ++row)
        for (int col = 0; col < model->columnCount(); ++col) {
            const QModelIndex cell = model->index(row, col);
            if (cell.data().toInt() == day) {
                QTest::mouseClick(days->viewport(), Qt::LeftButton, {},
                                  days->visualRect(cell).center());
                return;
            }
        }
    QFAIL("no such day on the page");
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
    TestDevice device;

private Q_SLOTS:
    // The device must be running before the dialogs are created on its terminal; they live for the
    // whole run and are destroyed in cleanupTestCase.
    void initTestCase() {
        QVERIFY(device.start());
        CreateCommonDialogs(device.terminal());
    }
    void cleanupTestCase() { DestroyCommonDialogs(); }

    // Esc counts as not confirmed even on a notice; b_ok2 is the OK button in the title bar.
    void message_data() {
        QTest::addColumn<bool>("question");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("question, 확인") << true << QStringLiteral("b_ok") << true;
        QTest::newRow("question, OK in the title bar") << true << QStringLiteral("b_ok2") << true;
        QTest::newRow("question, 취소") << true << QStringLiteral("b_close") << false;
        QTest::newRow("question, Esc") << true << Escape << false;
        QTest::newRow("notice, 확인") << false << QStringLiteral("b_ok") << true;
        QTest::newRow("notice, Esc") << false << Escape << false;
    }
    void message() {
        QFETCH(bool, question);
        QFETCH(QString, how);
        QFETCH(bool, confirmed);
        device.shared().DialogConfirmed =
            !confirmed; // an answer of an earlier dialog must not leak through
        // Starts as the opposite of the expected value, so the check after ShowMsg fails if the
        // handler never ran.
        bool closeEnabled = !question;
        onShown(QStringLiteral("FrmMsg"), [&](QDialog* box) {
            QCOMPARE(box->size(), QSize(240, 340));
            QCOMPARE(control<QLabel>(box, "Label1")->text(), QStringLiteral("알립니다."));
            QVERIFY(control(box, "b_ok")->isEnabled());
            closeEnabled = control(box, "b_close")->isEnabled();
            saveSnapshot(box, question ? QStringLiteral("FrmMsg-question")
                                       : QStringLiteral("FrmMsg-notice"));
            answer(box, how);
        });
        // The same \r\n-separated text as a real prompt; ShowMsg's result must match the answer
        // given.
        QCOMPARE(ShowMsg(QStringLiteral("모든 DB를 초기화 합니까?\r\n\r\n저장된 모든 DB는 "
                                        "삭제되며\r\n\r\n새롭게 DB가 생성됩니다."),
                         question),
                 confirmed);
        QCOMPARE(device.shared().DialogConfirmed, confirmed);
        QCOMPARE(closeEnabled, question);
        QVERIFY(!FrmMsg()->isVisible());
    }

    // Each \r\n becomes one line break: "첫째 줄\r\n\r\n셋째 줄" shows three blocks, the middle one
    // empty.
    void messageBreaksLinesAtCrLf() {
        QString shown;
        int lines = 0;
        onShown(QStringLiteral("FrmMsg"), [&](QDialog* box) {
            auto* memo = control<QPlainTextEdit>(box, "MemoMsg");
            QVERIFY(memo->isReadOnly());
            QCOMPARE(memo->focusPolicy(), Qt::NoFocus);
            QCOMPARE(memo->frameShape(), QFrame::NoFrame);
            shown = memo->toPlainText();
            lines = memo->document()->blockCount();
            tap(box, "b_ok");
        });
        ShowMsg(QStringLiteral("첫째 줄\r\n\r\n셋째 줄"), false);
        QCOMPARE(shown, QStringLiteral("첫째 줄\n\n셋째 줄"));
        QCOMPARE(lines, 3);
    }

    // Writes a 32x32 ICO as aster.ico in the user folder, then removes it. A pixmap must appear
    // only while the file exists, so the icon is looked up each time a message opens.
    void messageIconFromTheUserFolder() {
        const QString icon = device.terminal().NativePath(device.terminal().paths().userDir +
                                                          QStringLiteral("aster.ico"));
        QImage picture(32, 32, QImage::Format_ARGB32);
        picture.fill(Qt::darkBlue);
        QVERIFY(picture.save(icon, "ICO"));
        const auto iconShown = [] {
            bool shown = false;
            onShown(QStringLiteral("FrmMsg"), [&](QDialog* box) {
                shown = !control<QLabel>(box, "Image1")->pixmap().isNull();
                tap(box, "b_ok");
            });
            ShowMsg(QStringLiteral("아이콘"), false);
            return shown;
        };
        QVERIFY(iconShown());
        QVERIFY(QFile::remove(icon));
        QVERIFY(!iconShown());
    }

    // The b_00 key types a point: b_1, b_2, b_00, b_5 gives "12.5". Rows with confirmed false stay
    // open on b_ok and must raise the "숫자를 입력하세요" warning.
    void keypadEntry_data() {
        QTest::addColumn<QStringList>("input"); // pad buttons ("b_...") or text from a keyboard
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("12.5 with the star key")
            << QStringList{u"b_1"_s, u"b_2"_s, u"b_00"_s, u"b_5"_s} << QStringLiteral("12.5")
            << true;
        QTest::newRow("every digit")
            << QStringList{u"b_1"_s, u"b_2"_s, u"b_3"_s, u"b_4"_s, u"b_5"_s,
                           u"b_6"_s, u"b_7"_s, u"b_8"_s, u"b_9"_s, u"b_0"_s}
            << QStringLiteral("1234567890") << true;
        QTest::newRow("negative") << QStringList{u"-3"_s} << QStringLiteral("-3") << true;
        QTest::newRow("thousands comma")
            << QStringList{u"1,200"_s} << QStringLiteral("1,200") << false;
        QTest::newRow("two points") << QStringList{u"b_1"_s, u"b_00"_s, u"b_2"_s, u"b_00"_s}
                                    << QStringLiteral("1.2.") << false;
        QTest::newRow("minus alone") << QStringList{u"-"_s} << QStringLiteral("-") << false;
    }
    void keypadEntry() {
        QFETCH(QStringList, input);
        QFETCH(QString, entry);
        QFETCH(bool, confirmed);
        // Preset to "0" so the final check proves the keypad wrote the entry on confirm and
        // cleared it otherwise.
        device.shared().KeypadValue = QStringLiteral("0");
        NextMessage message;
        onShown(QStringLiteral("FrmKeypad"), [&](QDialog* pad) {
            auto* e_new = control<QLineEdit>(pad, "e_new");
            QCOMPARE(pad->size(), QSize(240, 340));
            QCOMPARE(control<QLabel>(pad, "L_title")->text(), QStringLiteral("[ 매입단가 ]"));
            QCOMPARE(control<QLineEdit>(pad, "e_old")->text(), QStringLiteral("1,000"));
            QCOMPARE(e_new->text(), QString());
            QCOMPARE(QApplication::focusWidget(), e_new);
            // Steps starting with b_ are pad buttons; any other step is typed into e_new as keys.
            for (const QString& step : input) {
                if (step.startsWith(QLatin1String("b_")))
                    tap(pad, qPrintable(step));
                else
                    QTest::keyClicks(e_new, step);
            }
            QCOMPARE(e_new->text(), entry);
            QCOMPARE(QApplication::focusWidget(), e_new); // the pad keys do not take the focus
            saveSnapshot(pad, QStringLiteral("FrmKeypad"));
            // An invalid entry keeps the pad open with its text and focus, so the test then closes
            // it with b_close.
            tap(pad, "b_ok");
            if (confirmed)
                return;
            QVERIFY(pad->isVisible());
            QCOMPARE(e_new->text(), entry);
            QCOMPARE(QApplication::focusWidget(), e_new);
            tap(pad, "b_close");
        });
        QCOMPARE(InputByKeypad(QStringLiteral("매입단가"), QStringLiteral("1,000")), confirmed);
        QCOMPARE(device.shared().KeypadValue, confirmed ? entry : QString());
        QCOMPARE(message.text(), confirmed ? QString() : QStringLiteral("숫자를 입력하세요"));
    }

    // b_ok on an empty entry leaves the pad open without the warning message.
    void keypadEmptyEntryStaysOpen() {
        NextMessage message;
        bool open = false;
        onShown(QStringLiteral("FrmKeypad"), [&](QDialog* pad) {
            tap(pad, "b_ok");
            open = pad->isVisible();
            tap(pad, "b_close");
        });
        QVERIFY(!InputByKeypad(QStringLiteral("수량"), QStringLiteral("3")));
        QVERIFY(open);
        QCOMPARE(message.text(), QString());
    }

    // b_bs clears the whole entry rather than one character: "12.5" becomes empty, and a following
    // 8 gives "8".
    void keypadEraseEmptiesTheWholeEntry() {
        QString erased = QStringLiteral("?");
        onShown(QStringLiteral("FrmKeypad"), [&](QDialog* pad) {
            for (const char* key : {"b_1", "b_2", "b_00", "b_5"})
                tap(pad, key);
            tap(pad, "b_bs");
            erased = control<QLineEdit>(pad, "e_new")->text();
            tap(pad, "b_8");
            tap(pad, "b_ok");
        });
        QVERIFY(InputByKeypad(QStringLiteral("중량"), QStringLiteral("2.5")));
        QCOMPARE(erased, QString());
        QCOMPARE(device.shared().KeypadValue, QStringLiteral("8"));
    }

    // After the keypad closes, the focus must go back to the screen's edit, so the Return sent by
    // PressKey reaches its returnPressed handler and records "4".
    void keypadHandsTheKeysBackToTheScreen() {
        // As a work screen does: the confirmed value goes into its edit, then Enter moves on.
        TForm screen(device.terminal());
        screen.setObjectName(QStringLiteral("FrmWork"));
        auto* edit = new QLineEdit(&screen);
        QString entered;
        QObject::connect(edit, &QLineEdit::returnPressed, edit, [&] { entered = edit->text(); });
        onShown(QStringLiteral("FrmWork"), [&](QDialog* work) {
            edit->setFocus();
            onShown(QStringLiteral("FrmKeypad"), [](QDialog* pad) {
                tap(pad, "b_4");
                tap(pad, "b_ok");
            });
            // Called inside the screen's handler, so the keypad opens over the modal work screen.
            if (InputByKeypad(QStringLiteral("수량"), edit->text()))
                edit->setText(device.shared().KeypadValue);
            PressKey(VK_RETURN);
            // Delivers the queued Return before the screen is rejected.
            QCoreApplication::processEvents();
            // Closing the screen lets ShowForm return.
            work->reject();
        });
        ShowForm(&screen);
        QCOMPARE(entered, QStringLiteral("4"));
    }

    void keypadCancel_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("취소") << QStringLiteral("b_close");
        QTest::newRow("Esc") << Escape;
    }
    // Both fields start as if confirmed; a cancel after tapping 7 must leave DialogConfirmed false
    // and KeypadValue empty.
    void keypadCancel() {
        QFETCH(QString, how);
        device.shared().DialogConfirmed = true;
        device.shared().KeypadValue = QStringLiteral("9");
        onShown(QStringLiteral("FrmKeypad"), [&](QDialog* pad) {
            tap(pad, "b_7");
            answer(pad, how);
        });
        QVERIFY(!InputByKeypad(QStringLiteral("수량"), QStringLiteral("3")));
        QVERIFY(!device.shared().DialogConfirmed);
        QCOMPARE(device.shared().KeypadValue, QString());
    }

    void datePicker_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("확인") << QStringLiteral("b_ok") << true;
        QTest::newRow("취소") << QStringLiteral("b_close") << false;
        QTest::newRow("Esc") << Escape << false;
    }
    // The calendar opens on Today, not PickedDate. The Right key moves the selection to
    // 2026-03-15, which confirming writes to both Today and PickedDate; cancelling leaves both
    // unchanged.
    void datePicker() {
        QFETCH(QString, how);
        QFETCH(bool, confirmed);
        device.shared().Today = QStringLiteral("2026-03-14");
        device.shared().PickedDate = QStringLiteral("2026-02-01");
        device.shared().ScreenTitle = QStringLiteral("매입업무 > 매입일자");
        device.shared().DialogConfirmed = !confirmed;
        QString title;
        QDate shown;
        onShown(QStringLiteral("FrmCalander"), [&](QDialog* form) {
            QCOMPARE(form->size(), QSize(240, 340));
            title = control<QLabel>(form, "L_title")->text();
            shown = control<QCalendarWidget>(form, "Calendar1")->selectedDate();
            // The calendar holds the focus here, so the arrow key reaches it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right); // the next day
            saveSnapshot(form, QStringLiteral("FrmCalander"));
            answer(form, how);
        });
        OpenForm<TFrmCalander>(device.terminal(), QStringLiteral("FrmCalander"));
        QCOMPARE(title, device.shared().ScreenTitle);
        QCOMPARE(shown, QDate(2026, 3, 14));
        QCOMPARE(device.shared().DialogConfirmed, confirmed);
        QCOMPARE(device.shared().Today,
                 confirmed ? QStringLiteral("2026-03-15") : QStringLiteral("2026-03-14"));
        QCOMPARE(device.shared().PickedDate,
                 confirmed ? QStringLiteral("2026-03-15") : QStringLiteral("2026-02-01"));
        // The form is destroyed after closing, not only hidden.
        QVERIFY(!FormExists(QStringLiteral("FrmCalander")));
    }

    // The picked date must stay yyyy-MM-dd whatever the default locale formats dates as.
    void datePickerIgnoresTheRegionalFormat() {
        const QLocale regional;
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        device.shared().Today = QStringLiteral("2026-12-30");
        onShown(QStringLiteral("FrmCalander"), [](QDialog* form) { tap(form, "b_ok"); });
        OpenForm<TFrmCalander>(device.terminal(), QStringLiteral("FrmCalander"));
        // Restored before the comparisons, since a failing QCOMPARE returns from the test and
        // would leave the locale set for later tests.
        QLocale::setDefault(regional);
        QCOMPARE(device.shared().PickedDate, QStringLiteral("2026-12-30"));
        QCOMPARE(device.shared().Today, QStringLiteral("2026-12-30"));
    }

    // Moving a month clamps the day to the new month's length: 2026-01-31 and next month gives
    // 2026-02-28, as 2026 is no leap year.
    void datePickerOtherMonths_data() {
        QTest::addColumn<QString>("today");
        QTest::addColumn<QStringList>("steps"); // navigation buttons, or a day of the month shown
        QTest::addColumn<QString>("picked");
        QTest::newRow("next month keeps the day")
            << QStringLiteral("2026-03-14") << QStringList{u"qt_calendar_nextmonth"_s}
            << QStringLiteral("2026-04-14");
        QTest::newRow("into a shorter month")
            << QStringLiteral("2026-01-31") << QStringList{u"qt_calendar_nextmonth"_s}
            << QStringLiteral("2026-02-28");
        QTest::newRow("back over the new year")
            << QStringLiteral("2026-01-15") << QStringList{u"qt_calendar_prevmonth"_s}
            << QStringLiteral("2025-12-15");
        QTest::newRow("a day tapped on the next page")
            << QStringLiteral("2026-03-14") << QStringList{u"qt_calendar_nextmonth"_s, u"20"_s}
            << QStringLiteral("2026-04-20");
    }
    void datePickerOtherMonths() {
        QFETCH(QString, today);
        QFETCH(QStringList, steps);
        QFETCH(QString, picked);
        device.shared().Today = today;
        onShown(QStringLiteral("FrmCalander"), [&](QDialog* form) {
            for (const QString& step : steps) {
                // A step that names a tool button is month navigation; any other step is a day
                // number tapped on the page now shown.
                if (auto* button = form->findChild<QToolButton*>(step)) {
                    QVERIFY(button->isVisible());
                    QTest::mouseClick(button, Qt::LeftButton);
                } else {
                    tapDay(control<QCalendarWidget>(form, "Calendar1"), step.toInt());
                }
            }
            tap(form, "b_ok");
        });
        OpenForm<TFrmCalander>(device.terminal(), QStringLiteral("FrmCalander"));
        QCOMPARE(device.shared().Today, picked);
    }

    // b_today selects the real current date without closing the form; the preset 2019-01-01 must
    // be replaced.
    void datePickerTodayButton() {
        device.shared().Today = QStringLiteral("2019-01-01");
        onShown(QStringLiteral("FrmCalander"), [](QDialog* form) {
            tap(form, "b_today");
            QVERIFY(form->isVisible());
            tap(form, "b_ok");
        });
        OpenForm<TFrmCalander>(device.terminal(), QStringLiteral("FrmCalander"));
        QCOMPARE(device.shared().Today,
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }

    // ShowWait with false returns with the notice still visible, so it is checked directly without
    // onShown; the call with true hides it.
    void waitNoticeShowsAndCloses() {
        ShowWait(QStringLiteral("자료를 보내는 중입니다."), false, 10);
        TFrmWait* notice = FrmWait();
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->size(), QSize(240, 340));
        QCOMPARE(control<QLabel>(notice, "L_msg")->text(),
                 QStringLiteral("자료를 보내는 중입니다."));
        QCOMPARE(control<QToolButton>(notice, "b_ok")->text(), QStringLiteral("작업중"));
        saveSnapshot(notice, QStringLiteral("FrmWait"));
        ShowWait(QString(), true, 0);
        QVERIFY(!notice->isVisible());
    }

    // The notice is shown over a modal screen. The click goes through the window system, which
    // drops input to windows blocked by a modal one, so it closes the notice only if b_ok stays
    // reachable.
    void waitNoticeButtonWorksOverAModalScreen() {
        TForm screen(device.terminal());
        screen.setObjectName(QStringLiteral("FrmWork"));
        bool closedByButton = false;
        onShown(QStringLiteral("FrmWork"), [&](QDialog* work) {
            ShowWait(QStringLiteral("송신중"), false, 10);
            // A tap through the window system, which holds back input to blocked windows.
            auto* button = control(FrmWait(), "b_ok");
            // The click point is mapped into the notice's coordinates because it targets the
            // notice's own window.
            QTest::mouseClick(FrmWait()->windowHandle(), Qt::LeftButton, {},
                              button->mapTo(FrmWait(), button->rect().center()));
            QCoreApplication::processEvents();
            closedByButton = !FrmWait()->isVisible();
            work->reject();
        });
        ShowForm(&screen);
        // Hides the notice in case the button left it open, so later tests start without it.
        ShowWait(QString(), true, 0);
        QVERIFY(closedByButton);
    }
};

// QTEST_MAIN creates a full QApplication, which the dialogs and widgets need.
QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
