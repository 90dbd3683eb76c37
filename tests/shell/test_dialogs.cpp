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

namespace {

const QString Escape = QStringLiteral("Esc");

// Answers a dialog with one of its buttons, or with the Esc key.
void answer(QDialog* dialog, const QString& how) {
    if (how == Escape) {
        QWidget* focused = dialog->focusWidget();
        QTest::keyClick(focused ? focused : dialog, Qt::Key_Escape);
        return;
    }
    tap(dialog, qPrintable(how));
}

// Taps the cell of that day on the calendar's page; the day must occur once on the page.
void tapDay(QCalendarWidget* calendar, int day) {
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(days);
    const QAbstractItemModel* model = days->model();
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
    void initTestCase() {
        QVERIFY(device.start());
        CreateCommonDialogs();
    }
    void cleanupTestCase() {
        DestroyCommonDialogs();
        device.stop();
    }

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
        DialogConfirmed = !confirmed; // an answer of an earlier dialog must not leak through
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
        QCOMPARE(ShowMsg(QStringLiteral("모든 DB를 초기화 합니까?\r\n\r\n저장된 모든 DB는 "
                                        "삭제되며\r\n\r\n새롭게 DB가 생성됩니다."),
                         question),
                 confirmed);
        QCOMPARE(DialogConfirmed, confirmed);
        QCOMPARE(closeEnabled, question);
        QVERIFY(!FrmMsg()->isVisible());
    }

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

    void messageIconFromTheUserFolder() {
        const QString icon = NativePath(Paths().userDir + QStringLiteral("aster.ico"));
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

    void keypadEntry_data() {
        QTest::addColumn<QStringList>("input"); // pad buttons ("b_...") or text from a keyboard
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("12.5 with the star key")
            << QStringList{"b_1", "b_2", "b_00", "b_5"} << QStringLiteral("12.5") << true;
        QTest::newRow("every digit")
            << QStringList{"b_1", "b_2", "b_3", "b_4", "b_5", "b_6", "b_7", "b_8", "b_9", "b_0"}
            << QStringLiteral("1234567890") << true;
        QTest::newRow("negative") << QStringList{"-3"} << QStringLiteral("-3") << true;
        QTest::newRow("thousands comma")
            << QStringList{"1,200"} << QStringLiteral("1,200") << false;
        QTest::newRow("two points")
            << QStringList{"b_1", "b_00", "b_2", "b_00"} << QStringLiteral("1.2.") << false;
        QTest::newRow("minus alone") << QStringList{"-"} << QStringLiteral("-") << false;
    }
    void keypadEntry() {
        QFETCH(QStringList, input);
        QFETCH(QString, entry);
        QFETCH(bool, confirmed);
        KeypadValue = QStringLiteral("0");
        NextMessage message;
        onShown(QStringLiteral("FrmKeypad"), [&](QDialog* pad) {
            auto* e_new = control<QLineEdit>(pad, "e_new");
            QCOMPARE(pad->size(), QSize(240, 340));
            QCOMPARE(control<QLabel>(pad, "L_title")->text(), QStringLiteral("[ 매입단가 ]"));
            QCOMPARE(control<QLineEdit>(pad, "e_old")->text(), QStringLiteral("1,000"));
            QCOMPARE(e_new->text(), QString());
            QCOMPARE(QApplication::focusWidget(), e_new);
            for (const QString& step : input) {
                if (step.startsWith(QLatin1String("b_")))
                    tap(pad, qPrintable(step));
                else
                    QTest::keyClicks(e_new, step);
            }
            QCOMPARE(e_new->text(), entry);
            QCOMPARE(QApplication::focusWidget(), e_new); // the pad keys do not take the focus
            saveSnapshot(pad, QStringLiteral("FrmKeypad"));
            tap(pad, "b_ok");
            if (confirmed)
                return;
            QVERIFY(pad->isVisible());
            QCOMPARE(e_new->text(), entry);
            QCOMPARE(QApplication::focusWidget(), e_new);
            tap(pad, "b_close");
        });
        QCOMPARE(InputByKeypad(QStringLiteral("매입단가"), QStringLiteral("1,000")), confirmed);
        QCOMPARE(KeypadValue, confirmed ? entry : QString());
        QCOMPARE(message.text(), confirmed ? QString() : QStringLiteral("숫자를 입력하세요"));
    }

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
        QCOMPARE(KeypadValue, QStringLiteral("8"));
    }

    void keypadHandsTheKeysBackToTheScreen() {
        // As a work screen does: the confirmed value goes into its edit, then Enter moves on.
        TForm screen;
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
            if (InputByKeypad(QStringLiteral("수량"), edit->text()))
                edit->setText(KeypadValue);
            PressKey(VK_RETURN);
            QCoreApplication::processEvents();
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
    void keypadCancel() {
        QFETCH(QString, how);
        DialogConfirmed = true;
        KeypadValue = QStringLiteral("9");
        onShown(QStringLiteral("FrmKeypad"), [&](QDialog* pad) {
            tap(pad, "b_7");
            answer(pad, how);
        });
        QVERIFY(!InputByKeypad(QStringLiteral("수량"), QStringLiteral("3")));
        QVERIFY(!DialogConfirmed);
        QCOMPARE(KeypadValue, QString());
    }

    void datePicker_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("확인") << QStringLiteral("b_ok") << true;
        QTest::newRow("취소") << QStringLiteral("b_close") << false;
        QTest::newRow("Esc") << Escape << false;
    }
    void datePicker() {
        QFETCH(QString, how);
        QFETCH(bool, confirmed);
        Today = QStringLiteral("2026-03-14");
        PickedDate = QStringLiteral("2026-02-01");
        ScreenTitle = QStringLiteral("매입업무 > 매입일자");
        DialogConfirmed = !confirmed;
        QString title;
        QDate shown;
        onShown(QStringLiteral("FrmCalander"), [&](QDialog* form) {
            QCOMPARE(form->size(), QSize(240, 340));
            title = control<QLabel>(form, "L_title")->text();
            shown = control<QCalendarWidget>(form, "Calendar1")->selectedDate();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right); // the next day
            saveSnapshot(form, QStringLiteral("FrmCalander"));
            answer(form, how);
        });
        OpenForm<TFrmCalander>(QStringLiteral("FrmCalander"));
        QCOMPARE(title, ScreenTitle);
        QCOMPARE(shown, QDate(2026, 3, 14));
        QCOMPARE(DialogConfirmed, confirmed);
        QCOMPARE(Today, confirmed ? QStringLiteral("2026-03-15") : QStringLiteral("2026-03-14"));
        QCOMPARE(PickedDate,
                 confirmed ? QStringLiteral("2026-03-15") : QStringLiteral("2026-02-01"));
        QVERIFY(!FormExists(QStringLiteral("FrmCalander")));
    }

    void datePickerIgnoresTheRegionalFormat() {
        const QLocale regional;
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        Today = QStringLiteral("2026-12-30");
        onShown(QStringLiteral("FrmCalander"), [](QDialog* form) { tap(form, "b_ok"); });
        OpenForm<TFrmCalander>(QStringLiteral("FrmCalander"));
        QLocale::setDefault(regional);
        QCOMPARE(PickedDate, QStringLiteral("2026-12-30"));
        QCOMPARE(Today, QStringLiteral("2026-12-30"));
    }

    void datePickerOtherMonths_data() {
        QTest::addColumn<QString>("today");
        QTest::addColumn<QStringList>("steps"); // navigation buttons, or a day of the month shown
        QTest::addColumn<QString>("picked");
        QTest::newRow("next month keeps the day")
            << QStringLiteral("2026-03-14") << QStringList{"qt_calendar_nextmonth"}
            << QStringLiteral("2026-04-14");
        QTest::newRow("into a shorter month")
            << QStringLiteral("2026-01-31") << QStringList{"qt_calendar_nextmonth"}
            << QStringLiteral("2026-02-28");
        QTest::newRow("back over the new year")
            << QStringLiteral("2026-01-15") << QStringList{"qt_calendar_prevmonth"}
            << QStringLiteral("2025-12-15");
        QTest::newRow("a day tapped on the next page")
            << QStringLiteral("2026-03-14") << QStringList{"qt_calendar_nextmonth", "20"}
            << QStringLiteral("2026-04-20");
    }
    void datePickerOtherMonths() {
        QFETCH(QString, today);
        QFETCH(QStringList, steps);
        QFETCH(QString, picked);
        Today = today;
        onShown(QStringLiteral("FrmCalander"), [&](QDialog* form) {
            for (const QString& step : steps) {
                if (auto* button = form->findChild<QToolButton*>(step)) {
                    QVERIFY(button->isVisible());
                    QTest::mouseClick(button, Qt::LeftButton);
                } else {
                    tapDay(control<QCalendarWidget>(form, "Calendar1"), step.toInt());
                }
            }
            tap(form, "b_ok");
        });
        OpenForm<TFrmCalander>(QStringLiteral("FrmCalander"));
        QCOMPARE(Today, picked);
    }

    void datePickerTodayButton() {
        Today = QStringLiteral("2019-01-01");
        onShown(QStringLiteral("FrmCalander"), [](QDialog* form) {
            tap(form, "b_today");
            QVERIFY(form->isVisible());
            tap(form, "b_ok");
        });
        OpenForm<TFrmCalander>(QStringLiteral("FrmCalander"));
        QCOMPARE(Today, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }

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

    void waitNoticeButtonWorksOverAModalScreen() {
        TForm screen;
        screen.setObjectName(QStringLiteral("FrmWork"));
        bool closedByButton = false;
        onShown(QStringLiteral("FrmWork"), [&](QDialog* work) {
            ShowWait(QStringLiteral("송신중"), false, 10);
            // A tap through the window system, which holds back input to blocked windows.
            auto* button = control(FrmWait(), "b_ok");
            QTest::mouseClick(FrmWait()->windowHandle(), Qt::LeftButton, {},
                              button->mapTo(FrmWait(), button->rect().center()));
            QCoreApplication::processEvents();
            closedByButton = !FrmWait()->isVisible();
            work->reject();
        });
        ShowForm(&screen);
        ShowWait(QString(), true, 0);
        QVERIFY(closedByButton);
    }
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
