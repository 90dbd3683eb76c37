/*
 * Base of the master lookup screens. A subclass constructs it with a MasterSearch and a Choice,
 * then calls SetUpLookup with its controls; every handler dereferences those controls, so this
 * must happen before the screen is used. Each show re-queries the list. Every change of the search
 * text lists the matches and their count again. A change of the grid's current cell copies the
 * code and name into their edits, and b_ok stores them through StoreChoice before accepting.
 */
#include "lookupform.h"

#include "choice.h"
#include "core/fixed.h"
#include "core/sharedstate.h"
#include "dialogs.h"
#include "grid.h"
#include "softkeyboard.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace mvpda {

namespace {

QString searchCountText(qint64 count) {
    return QStringLiteral("검색 건수 : ") + NumToStr(Fixed::fromWhole(count));
}

} // namespace

TLookupForm::TLookupForm(Terminal& terminal, MasterSearch search, Choice choice, QWidget* parent)
    : TForm(terminal, parent), search_(std::move(search)), choice_(std::move(choice)) {}

void TLookupForm::SetUpLookup(const Controls& controls) {
    c_ = controls;
    // The grid's first column holds the code and the second the name.
    c_.StringGrid1->setColumnWidth(0, 64);
    c_.StringGrid1->setColumnWidth(1, 136);
    // Escape goes through b_closeClick so that DialogConfirmed is cleared.
    CloseOnEscape([this] { b_closeClick(); });
    SearchOnEnter(c_.e_find_cd, [this] { b_queryClick(); });
    // textChanged fires on every edit, so typing each character re-runs the search.
    connect(c_.e_find_cd, &QLineEdit::textChanged, this, &TLookupForm::e_find_cdChange);
    // currentCellChanged, not a click, so the arrow buttons and MoveGridTo also fill the code and
    // name edits.
    connect(c_.StringGrid1, &QTableWidget::currentCellChanged, this,
            &TLookupForm::StringGrid1Click);
    const std::pair<QAbstractButton*, void (TLookupForm::*)()> handlers[] = {
        {c_.b_query, &TLookupForm::b_queryClick}, {c_.b_first, &TLookupForm::b_firstClick},
        {c_.b_prior, &TLookupForm::b_priorClick}, {c_.b_next, &TLookupForm::b_nextClick},
        {c_.b_last, &TLookupForm::b_lastClick},   {c_.b_ok, &TLookupForm::b_okClick},
        {c_.b_key, &TLookupForm::b_keyClick},     {c_.b_close, &TLookupForm::b_closeClick},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QAbstractButton::clicked, this, handler);
}

void TLookupForm::SetChoosing(bool choosing) {
    choosing_ = choosing;
    showMode();
}

// A lookup opened to choose offers its `b_ok` (on its frame); one opened to browse hides it.
void TLookupForm::showMode() {
    c_.b_ok->setText(choosing_ ? QStringLiteral("선택") : QStringLiteral("-"));
    c_.b_ok->setEnabled(choosing_);
    c_.b_ok->setVisible(choosing_);
    c_.s_ok->setVisible(choosing_);
}

void TLookupForm::FormShow() {
    // Laying the buttons on their frames shows every one of them again.
    showMode();
    c_.L_title->setText(shared().ScreenTitle);
    // Querying on each show makes the list reflect the current data and search text.
    b_queryClick();
    c_.e_find_cd->setFocus();
}

bool TLookupForm::eventFilter(QObject* watched, QEvent* event) {
    // Only the search edit's focus-in is acted on; every event still passes on to TForm's filter.
    if (watched == c_.e_find_cd && event->type() == QEvent::FocusIn)
        e_find_cdEnter();
    return TForm::eventFilter(watched, event);
}

// Selects the search text once the tap that focused the edit has placed its caret.
void TLookupForm::e_find_cdEnter() {
    QMetaObject::invokeMethod(c_.e_find_cd, &QLineEdit::selectAll, Qt::QueuedConnection);
}

void TLookupForm::clearList() {
    c_.StringGrid1->setRowCount(0);
    c_.code->clear();
    c_.name->clear();
}

void TLookupForm::b_queryClick() {
    // A row that is no longer listed cannot stay selected.
    clearList();
    // The count comes from its own count query, so it is shown even when the search below fails.
    ShowSearchCount();
    const auto records = search_.find(database(), c_.e_find_cd->text());
    // A failed search leaves the list empty.
    if (!records)
        return;
    QTableWidget* grid = c_.StringGrid1;
    grid->setRowCount(int(records->size()));
    // Only the first two values of each record are read: the code and the name.
    for (int row = 0; row < records->size(); ++row)
        for (int column = 0; column < 2; ++column)
            grid->setItem(row, column,
                          new QTableWidgetItem(records->at(row).value(column).toString()));
    // Selecting row 0 fires currentCellChanged, which fills the code and name edits. With no rows
    // nothing is selected, and the edits stay cleared.
    MoveGridTo(grid, 0);
}

void TLookupForm::ShowSearchCount() {
    c_.L_Cnt->setText(searchCountText(search_.count(database(), c_.e_find_cd->text())));
}

void TLookupForm::e_find_cdChange(const QString& text) {
    // A non-empty text searches again. An emptied text clears the list and shows a count of 0
    // without querying.
    if (!text.isEmpty()) {
        b_queryClick();
        return;
    }
    clearList();
    c_.L_Cnt->setText(searchCountText(0));
}

void TLookupForm::StringGrid1Click() {
    const int row = c_.StringGrid1->currentRow();
    // currentRow is -1 once the grid has been emptied.
    if (row < 0)
        return;
    c_.code->setText(CellText(c_.StringGrid1, row, 0));
    c_.name->setText(CellText(c_.StringGrid1, row, 1));
    c_.name->setCursorPosition(0); // a long name shows its start
}

void TLookupForm::b_firstClick() {
    MoveGridTo(c_.StringGrid1, 0);
}

void TLookupForm::b_priorClick() {
    // At row 0 this asks for row -1, and at the last row the next button asks for rowCount;
    // MoveGridTo ignores both.
    MoveGridTo(c_.StringGrid1, c_.StringGrid1->currentRow() - 1);
}

void TLookupForm::b_nextClick() {
    MoveGridTo(c_.StringGrid1, c_.StringGrid1->currentRow() + 1);
}

void TLookupForm::b_lastClick() {
    MoveGridTo(c_.StringGrid1, c_.StringGrid1->rowCount() - 1);
}

void TLookupForm::b_okClick() {
    // With no row selected, the notice goes both to the status text and to a message, and the
    // focus returns to the search.
    if (c_.code->text().isEmpty()) {
        shared().StatusText = choice_.noCodeMessage;
        ShowMsg(choice_.noCodeMessage, false);
        c_.e_find_cd->setFocus();
        return;
    }
    // An empty name refuses the choice without a notice.
    if (c_.name->text().isEmpty()) {
        c_.e_find_cd->setFocus();
        return;
    }
    // The dialog is accepted only once both settings are stored; otherwise it stays open.
    if (StoreChoice(terminal(), choice_.codeKey, c_.code->text(), choice_.nameKey, c_.name->text()))
        accept();
}

void TLookupForm::b_keyClick() {
    // The focus is set first so that the soft keyboard types into the search edit.
    c_.e_find_cd->setFocus();
    ToggleSip();
}

void TLookupForm::b_closeClick() {
    // Cleared so that the opener sees no choice made.
    shared().DialogConfirmed = false;
    reject();
}

} // namespace mvpda
