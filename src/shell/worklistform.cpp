/*
 * Wires a list screen's controls to shared handlers for moving in the grid, deleting, sending and
 * closing, while the subclass supplies the query, the delete questions and the deletes. SetUpList
 * must run once the controls exist. It hides the query button, because Enter in the find field
 * runs the query instead. Each successful delete clears the find field and requeries, so the grid
 * shows every row left.
 */
#include "worklistform.h"

#include "core/sharedstate.h"
#include "shell/dialogs.h"
#include "shell/grid.h"
#include "shell/scanfield.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTableWidget>

namespace mvpda {

TWorkListForm::TWorkListForm(Terminal& terminal, WorkSending sending, QWidget* parent)
    : TForm(terminal, parent), sending_(std::move(sending)) {}

void TWorkListForm::SetUpList(const Controls& controls) {
    c_ = controls;
    c_.b_query->hide();
    CloseOnEscape([this] { b_closeClick(); });
    if (c_.e_find_cd) {
        MarkScanField(c_.e_find_cd);
        SearchOnEnter(c_.e_find_cd, [this] { b_queryClick(); });
    }
    // A null button, such as a missing arrow, is skipped when connecting.
    const std::pair<QAbstractButton*, void (TWorkListForm::*)()> handlers[] = {
        {c_.b_query, &TWorkListForm::b_queryClick},
        {c_.b_cancel, &TWorkListForm::b_cancelClick},
        {c_.b_delete_all, &TWorkListForm::b_delete_allClick},
        {c_.b_send_data, &TWorkListForm::b_send_dataClick},
        {c_.b_close, &TWorkListForm::b_closeClick},
        {c_.b_first, &TWorkListForm::b_firstClick},
        {c_.b_prior, &TWorkListForm::b_priorClick},
        {c_.b_next, &TWorkListForm::b_nextClick},
        {c_.b_last, &TWorkListForm::b_lastClick},
    };
    for (const auto& [button, handler] : handlers)
        if (button)
            connect(button, &QAbstractButton::clicked, this, handler);
}

void TWorkListForm::b_firstClick() {
    MoveGridTo(c_.StringGrid1, 0);
}

void TWorkListForm::b_priorClick() {
    // With no row selected currentRow is -1, so prior passes -2 and next passes 0 to MoveGridTo.
    MoveGridTo(c_.StringGrid1, c_.StringGrid1->currentRow() - 1);
}

void TWorkListForm::b_nextClick() {
    MoveGridTo(c_.StringGrid1, c_.StringGrid1->currentRow() + 1);
}

void TWorkListForm::b_lastClick() {
    MoveGridTo(c_.StringGrid1, c_.StringGrid1->rowCount() - 1);
}

void TWorkListForm::b_cancelClick() {
    if (c_.StringGrid1->currentRow() < 0)
        return;
    deleteAfterQuestion(DeleteQuestion(), &TWorkListForm::DeleteSelected);
}

void TWorkListForm::b_delete_allClick() {
    if (c_.StringGrid1->rowCount() == 0)
        return;
    deleteAfterQuestion(DeleteAllQuestion(), &TWorkListForm::DeleteAll);
}

// A refused delete is said, and the list stays as it was.
void TWorkListForm::deleteAfterQuestion(const QString& question, bool (TWorkListForm::*remove)()) {
    // An empty question skips asking; otherwise the delete goes ahead only when ShowMsg returns
    // true.
    if (!question.isEmpty() && !ShowMsg(question, true))
        return;
    if (!(this->*remove)()) {
        ShowMsg(QStringLiteral("저장할 수 없습니다."), false);
        return;
    }
    if (c_.e_find_cd)
        c_.e_find_cd->clear();
    b_queryClick();
}

void TWorkListForm::b_send_dataClick() {
    SendRecordedWork(terminal(), sending_, [this] { BeforeSending(); });
}

void TWorkListForm::b_closeClick() {
    // Cleared before rejecting, so whatever reads DialogConfirmed after the close sees no
    // confirmation.
    shared().DialogConfirmed = false;
    reject();
}

} // namespace mvpda
