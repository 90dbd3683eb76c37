/*
 * Keeps what the scanner types while a scan is being handled and replays it afterwards. While
 * running_ is set, the caller passes keys to hold. It builds the code being typed in typing_,
 * moves it to held_ on Enter and notes an Escape. holdDuring then puts each held code into the
 * field and calls handleScan on it in order. It leaves a code typed only in part in the field and
 * calls close last.
 */
#include "scanqueue.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace mvpda {

namespace {

// The group separator (FNC1) of GS1 codes, which the scanner types as a control character.
constexpr QChar GroupSeparator(0x1D);

} // namespace

bool TypeGroupSeparator(QLineEdit* field, const QKeyEvent* event) {
    if (event->text() != QString(GroupSeparator))
        return false;
    field->insert(QString(GroupSeparator));
    return true;
}

bool ScanQueue::hold(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Each Enter completes a code even when typing_ is empty, so an Enter alone queues an
        // empty text.
        held_ << typing_;
        typing_.clear();
        return true;
    case Qt::Key_Escape:
        closeRequested_ = true;
        return true;
    case Qt::Key_Backspace:
        typing_.chop(1);
        return true;
    default:
        if (event->text().isEmpty())
            return false;
        if (!event->text().front().isPrint() && event->text().front() != GroupSeparator)
            return false;
        typing_ += event->text();
        return true;
    }
}

void ScanQueue::holdDuring(QLineEdit* field, const std::function<void()>& work,
                           const std::function<void()>& handleScan,
                           const std::function<void()>& close) {
    // A nested call only runs its work; the outer call drains held_, so each code is handled once
    // and in order.
    if (running_) { // already kept by the scan that runs
        work();
        return;
    }
    running_ = true;
    work();
    // Codes typed during a handleScan in this loop are appended to held_ and taken by the same
    // loop, since running_ is still true.
    while (!held_.isEmpty()) {
        field->setText(held_.takeFirst());
        handleScan();
    }
    running_ = false;
    if (!typing_.isEmpty()) {
        field->setText(typing_);
        typing_.clear();
    }
    if (closeRequested_) {
        closeRequested_ = false;
        close();
    }
}

} // namespace mvpda
