/*
 * Shows a searchable grid of cards for one work table and tracks the selected card for deleting.
 * Each card has a code, a name and the lines supplied for it. TWorkListForm supplies the shared
 * list buttons and the sending. This form fills its grid from Cards and Count, and handles the
 * delete question and the deletion through DeleteCard for the current selection. Showing the form
 * clears the labels and the grid, runs a search with the current text and puts the focus on the
 * search field.
 */
#include "cardlistform.h"

#include "ui_cardlistform.h"

#include "core/fixed.h"
#include "core/sharedstate.h"
#include "shell/cardgrid.h"
#include "shell/fittedtext.h"
#include "shell/keys.h"
#include "shell/softkeyboard.h"
#include "terminal/terminal.h"

namespace mvpda {

namespace {

const QString CRLF = QStringLiteral("\r\n");

} // namespace

TCardListForm::TCardListForm(Terminal& terminal, const QString& formName, WorkSending sending,
                             QWidget* parent)
    : TWorkListForm(terminal, std::move(sending), parent),
      ui(std::make_unique<Ui::TCardListForm>()) {
    ui->setupUi(this);
    setObjectName(formName);
    SetUpList({ui->e_find_cd, ui->StringGrid1, ui->b_query, ui->b_cancel, ui->b_delete_all,
               ui->b_send_data, ui->b_close});
    SetUpCardGrid(ui->StringGrid1);
    connect(ui->b_inputKey, &QToolButton::clicked, this, &TCardListForm::b_inputKeyClick);
    connect(ui->b_ok2, &QToolButton::clicked, this, &TCardListForm::b_ok2Click);
    connect(ui->StringGrid1, &QTableWidget::currentCellChanged, this,
            &TCardListForm::StringGrid1Click);
}

TCardListForm::~TCardListForm() = default;

void TCardListForm::FormShow() {
    ui->L_title->setText(shared().ScreenTitle);
    for (QLabel* label : {ui->L_Cnt, ui->L_selected}) {
        label->setStyleSheet(QStringLiteral("background-color: white;"));
        label->clear();
    }
    ui->StringGrid1->setRowCount(0);
    // The search runs with whatever text the search field still holds.
    b_queryClick();
    focusSearch();
}

void TCardListForm::focusSearch() {
    ui->e_find_cd->setFocus();
    ui->e_find_cd->selectAll();
}

// A failed query leaves the list as it was; a search that finds nothing empties it and its count.
void TCardListForm::b_queryClick() {
    const std::optional<QList<Card>> cards = Cards(ui->e_find_cd->text());
    if (!cards)
        return;
    FillCards(*cards);
    ShowCount();
    focusSearch();
}

void TCardListForm::FillCards(const QList<Card>& cards) {
    QList<GridCard> cells;
    for (const Card& card : cards)
        cells << GridCard{card.code, card.name,
                          QStringList{QStringLiteral("바코드 : ") + card.code,
                                      QStringLiteral("상품명 : ") + card.name} +
                              card.lines};
    FillCardGrid(ui->StringGrid1, cells);
}

void TCardListForm::ShowCount() {
    // Clearing first means a failed count leaves the label empty rather than showing an old
    // number.
    ui->L_Cnt->clear();
    if (const std::optional<qint64> count = Count(ui->e_find_cd->text()))
        ui->L_Cnt->setText(QStringLiteral("건수:") + NumToStr(Fixed::fromWhole(*count)));
    // Refreshing the selection after refilling keeps SelectedCode in step with the grid, and
    // empties it when the grid has no cards.
    StringGrid1Click();
}

// The selection follows the current card; with no card there is none.
void TCardListForm::StringGrid1Click() {
    const std::optional<GridCard> card = CurrentCard(ui->StringGrid1);
    // Both fields are empty when no card is current, so a later delete names nothing.
    SelectedCode = card ? card->code : QString();
    SelectedName = card ? card->name : QString();
    // The label shows "> code>name", fitted to its width, and is blank with no card.
    ShowFitted(ui->L_selected,
               card ? QStringLiteral("> ") + SelectedCode + u'>' + SelectedName : QString());
}

QString TCardListForm::DeleteQuestion() const {
    return QStringLiteral("바코드 : ") + SelectedCode + CRLF + QStringLiteral("상품명 : ") +
           SelectedName + CRLF + CRLF + QStringLiteral("삭제하시겠습니까?");
}

bool TCardListForm::DeleteSelected() {
    // Deletes by the code stored at the last selection change; the grid is not read again.
    return DeleteCard(SelectedCode);
}

void TCardListForm::b_inputKeyClick() {
    ToggleSip();
}

void TCardListForm::b_ok2Click() {
    PressKey(VK_RETURN);
}

} // namespace mvpda
