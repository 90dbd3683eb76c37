#pragma once

#include "shell/form.h"
#include "shell/worksend.h"

class QAbstractButton;
class QTableWidget;

namespace mvpda {

// A list of recorded work: the rows in a grid, narrowed by the text of `e_find_cd` where the
// screen has one (Enter searches), the selected row moved by arrow buttons where the screen has
// them, the selected row or all rows deleted after a question, and every recorded row sent to the
// PC as a count frame, the row frames and the end frame. Escape and "닫기" close it with
// DialogConfirmed cleared.
class TWorkListForm : public TForm {
    Q_OBJECT

protected:
    // The controls the list works with, from the screen's form; the arrows may be missing.
    struct Controls {
        QLineEdit* e_find_cd; // may be missing
        QTableWidget* StringGrid1;
        QAbstractButton* b_query;
        QAbstractButton* b_cancel;
        QAbstractButton* b_delete_all;
        QAbstractButton* b_send_data;
        QAbstractButton* b_close;
        QAbstractButton* b_first = nullptr;
        QAbstractButton* b_prior = nullptr;
        QAbstractButton* b_next = nullptr;
        QAbstractButton* b_last = nullptr;
    };
    TWorkListForm(Terminal& terminal, WorkSending sending, QWidget* parent);
    // Connects the controls; the screen calls it once its form is set up.
    void SetUpList(const Controls& controls);

    // Refills the grid from the database.
    virtual void b_queryClick() = 0;
    // The question before the selected row goes (none when empty), and its delete.
    virtual QString DeleteQuestion() const = 0;
    virtual bool DeleteSelected() = 0;
    virtual QString DeleteAllQuestion() const = 0;
    virtual bool DeleteAll() = 0;
    // Runs after the probe, before the rows are read.
    virtual void BeforeSending() {}

    void b_firstClick();
    void b_priorClick();
    void b_nextClick();
    void b_lastClick();
    void b_cancelClick();
    void b_delete_allClick();
    void b_send_dataClick();
    void b_closeClick();

    const Controls& list() const { return c_; }

private:
    void deleteAfterQuestion(const QString& question, bool (TWorkListForm::*remove)());

    WorkSending sending_;
    Controls c_{};
};

} // namespace mvpda
