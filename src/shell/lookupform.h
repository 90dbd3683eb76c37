#pragma once

#include "core/mastersearch.h"
#include "form.h"

class QAbstractButton;
class QLabel;
class QTableWidget;

namespace mvpda {

// A lookup of a master: the list follows every change of the search text (a piece of the code
// or of the name), a row is selected by a tap or the arrow buttons, and a lookup opened to choose
// makes the selected row the program's current one (two settings and DialogConfirmed). One
// opened to browse can only be looked at.
class TLookupForm : public TForm {
    Q_OBJECT

public:
    // Set by the opener before the screen is shown: work screens choose, menus browse.
    void SetChoosing(bool choosing);

protected:
    // The controls the lookup works with, from the screen's form.
    struct Controls {
        QLineEdit* e_find_cd;
        QTableWidget* StringGrid1;
        QLineEdit* code; // the selected row's code and name
        QLineEdit* name;
        QLabel* L_Cnt;
        QLabel* L_title;
        QAbstractButton* b_ok;
        QWidget* s_ok;
        QAbstractButton* b_query;
        QAbstractButton* b_first;
        QAbstractButton* b_prior;
        QAbstractButton* b_next;
        QAbstractButton* b_last;
        QAbstractButton* b_key;
        QAbstractButton* b_close;
    };
    // What choosing stores: the two settings and the notice when no code is selected.
    struct Choice {
        QString codeKey;
        QString nameKey;
        QString noCodeMessage;
    };

    TLookupForm(Terminal& terminal, MasterSearch search, Choice choice, QWidget* parent);
    // Connects the controls; the screen calls it once its form is set up.
    void SetUpLookup(const Controls& controls);

    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void b_queryClick();
    void e_find_cdChange(const QString& text);
    void e_find_cdEnter();
    void StringGrid1Click();
    void b_firstClick();
    void b_priorClick();
    void b_nextClick();
    void b_lastClick();
    void b_okClick();
    void b_keyClick();
    void b_closeClick();
    void ShowSearchCount();

    const Controls& controls() const { return c_; }

private:
    void clearList();
    void showMode();

    MasterSearch search_;
    Choice choice_;
    Controls c_{};
    bool choosing_ = true;
};

} // namespace mvpda
