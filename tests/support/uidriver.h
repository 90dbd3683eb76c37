#pragma once

#include "shell/dialogs.h"
#include "support/dialogs.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

// Finds a control of a screen by name and kind; without it the test cannot go on.
template <class T = QWidget> T* control(QWidget* form, const char* name) {
    T* found = form->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("%s has no control %s", qPrintable(form->objectName()), name);
    return found;
}

// Taps a button and lets the keys it presses reach the focused edit.
inline void tap(QWidget* form, const char* name) {
    QTest::mouseClick(control<QAbstractButton>(form, name), Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Taps a line of a grid, scrolled into view first.
inline void tapGridRow(QTableWidget* grid, int row, int column = 0) {
    QVERIFY(row >= 0 && row < grid->rowCount());
    grid->scrollToItem(grid->item(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualItemRect(grid->item(row, column)).center());
}

// Types as the keyboard and the input panel deliver text: digits and Latin letters as key
// presses, Hangul as committed input-method text, one character at a time.
inline void typeText(QLineEdit* edit, const QString& text) {
    for (const QChar ch : text) {
        if (ch.toLatin1()) {
            QTest::keyClick(edit, ch.toLatin1());
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(ch);
        QCoreApplication::sendEvent(edit, &commit);
    }
}

// Acts on the dialog once it is shown and active (keys go to the active window). When a check
// of the action failed, the dialog is cancelled so that the modal loop under test returns
// instead of waiting for ever.
inline void onShown(const QString& name, std::function<void(QDialog*)> action) {
    whenShown(name, [action](QDialog* dialog) {
        if (QTest::qWaitForWindowActive(dialog))
            action(dialog);
        else
            QTest::qFail("the dialog did not become active", __FILE__, __LINE__);
        if (QTest::currentTestFailed() && dialog->isVisible())
            dialog->reject();
    });
}

// Answers the next question with "확인" or "취소" and keeps its lines.
inline std::shared_ptr<QStringList> answerQuestion(bool confirm) {
    auto asked = std::make_shared<QStringList>();
    onShown(QStringLiteral("FrmMsg"), [asked, confirm](QDialog* box) {
        *asked = control<QPlainTextEdit>(box, "MemoMsg")->toPlainText().split(u'\n');
        tap(box, confirm ? "b_ok" : "b_close");
    });
    return asked;
}

// Answers the next message box with "확인" and keeps its text. A message that never came reads
// as empty text: an empty notice is then shown to take up the waiting answer, so that it cannot
// answer a message of a later test.
class NextMessage {
public:
    NextMessage() : text_(std::make_shared<QString>()) {
        auto text = text_;
        ran_ = whenShown(QStringLiteral("FrmMsg"), [text](QDialog* box) {
            *text = control<QPlainTextEdit>(box, "MemoMsg")->toPlainText();
            tap(box, "b_ok");
        });
    }
    ~NextMessage() { text(); }
    NextMessage(const NextMessage&) = delete;
    NextMessage& operator=(const NextMessage&) = delete;

    QString text() {
        if (!*ran_)
            mvpda::ShowMsg(QString(), false);
        return *text_;
    }

private:
    std::shared_ptr<QString> text_;
    std::shared_ptr<bool> ran_;
};

// Confirms the next question and answers the notice that follows it with "확인", keeping the
// notice's text.
inline std::shared_ptr<QString> confirmThenReadNotice() {
    auto said = std::make_shared<QString>();
    onShown(QStringLiteral("FrmMsg"), [said](QDialog* question) {
        tap(question, "b_ok");
        onShown(QStringLiteral("FrmMsg"), [said](QDialog* notice) {
            *said = control<QPlainTextEdit>(notice, "MemoMsg")->toPlainText();
            tap(notice, "b_ok");
        });
    });
    return said;
}

// The object name of the control that has the focus; empty when none has it.
inline QString focusedName() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// Types the text over what the edit holds and presses Enter, as a scan does.
inline void scanInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    typeText(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents(); // keys the screen pressed
}
