/*
 * Lists the purchases of one date and vendor as cards in a grid, narrowed by the text in
 * e_find_cd, and fills in the hooks of TWorkListForm: the query, the delete questions, the deletes
 * and BeforeSending. The date is the text of b_buy_dt and the vendor is settings().com_cd.
 * Together with the filter text they form the one PurchaseFilter that both the listing and the
 * totals use, so the totals match the rows shown. Moving in the grid stores the card's code and
 * name, which DeleteQuestion and DeleteSelected then use.
 */
#include "frmbuy_view.h"

#include "ui_frmbuy_view.h"

#include "core/fixed.h"
#include "link/net/upload.h"
#include "shell/cardgrid.h"
#include "shell/frmcalander.h"
#include "shell/keys.h"
#include "shell/screens.h"
#include "shell/softkeyboard.h"
#include "store/frmmm_com.h"
#include "terminal/terminal.h"

namespace mvpda {

namespace {

// Separates the lines of the delete questions.
const QString CRLF = QStringLiteral("\r\n");

// The five lines of a purchase, as the operator reads them.
GridCard cardOf(const ListedPurchase& purchase) {
    // The code and name come first as the card's key, which StringGrid1Click reads back. The five
    // lines are what the grid shows.
    return {purchase.itemCd, purchase.itemNm,
            QStringList{QStringLiteral("바코드 : ") + purchase.itemCd,
                        QStringLiteral("상품명 : ") + purchase.itemNm,
                        QStringLiteral("구매가 : ") + NumToStr(purchase.buy),
                        QStringLiteral("수   량 : ") + NumToStr(purchase.count),
                        QStringLiteral("금   액 : ") + NumToStr(purchase.amount)}};
}

} // namespace

// The base form is given the tt_buy table and the messages for its sending.
TFrmBuy_view::TFrmBuy_view(Terminal& terminal, QWidget* parent)
    : TWorkListForm(terminal,
                    {.table = QStringLiteral("tt_buy"),
                     .nothingToSend = QStringLiteral("매입잡은 데이타 없음"),
                     .sending = QStringLiteral("매입 데이타 전송중..  "),
                     .result = FixedResult(QStringLiteral("매입데이타 전송완료.."),
                                           QStringLiteral("매입데이타 전송실패.."))},
                    parent),
      ui(std::make_unique<Ui::TFrmBuy_view>()) {
    ui->setupUi(this);
    // The base form receives the filter edit, the grid and its buttons.
    SetUpList({ui->e_find_cd, ui->StringGrid1, ui->b_query, ui->b_cancel, ui->b_delete_all,
               ui->b_send_data, ui->b_close});
    QTableWidget* grid = ui->StringGrid1;
    SetUpCardGrid(grid);
    const std::pair<QToolButton*, void (TFrmBuy_view::*)()> handlers[] = {
        {ui->b_com_nm, &TFrmBuy_view::b_com_nmClick},
        {ui->b_buy_dt, &TFrmBuy_view::b_buy_dtClick},
        {ui->b_inputKey, &TFrmBuy_view::b_inputKeyClick},
        {ui->b_ok2, &TFrmBuy_view::b_ok2Click},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QToolButton::clicked, this, handler);
    // Uses currentCellChanged, so moving with the keys selects a card just as a tap does.
    connect(grid, &QTableWidget::currentCellChanged, this, &TFrmBuy_view::StringGrid1Click);
}

TFrmBuy_view::~TFrmBuy_view() = default;

void TFrmBuy_view::FormShow() {
    ui->L_title->setText(shared().ScreenTitle);
    ui->b_buy_dt->setText(shared().Today);
    for (QLabel* label : {ui->L_Cnt, ui->L_selected}) {
        label->setStyleSheet(QStringLiteral("background-color: white;"));
        label->clear();
    }
    // Rows and selection from an earlier visit are dropped before anything is shown.
    ui->StringGrid1->setRowCount(0);
    clearSelection();
    // Without a vendor, no query runs and the grid stays empty.
    if (settings().com_cd.isEmpty()) {
        ui->b_com_nm->setText(QStringLiteral("거래처 미선택"));
    } else {
        ui->b_com_nm->setText(settings().com_nm);
        b_queryClick();
    }
    focusFilter();
}

void TFrmBuy_view::focusFilter() {
    ui->e_find_cd->setFocus();
    ui->e_find_cd->selectAll();
}

void TFrmBuy_view::clearSelection() {
    SelectedCode.clear();
    SelectedName.clear();
    ui->L_selected->clear();
}

// Built in one place so that the list and its totals always use the same date, vendor and text.
PurchaseFilter TFrmBuy_view::filter() const {
    return {ui->b_buy_dt->text(), settings().com_cd, ui->e_find_cd->text()};
}

void TFrmBuy_view::b_queryClick() {
    // The grid and selection are emptied first, so a failed query leaves no stale row for the
    // delete buttons.
    ui->StringGrid1->setRowCount(0);
    clearSelection();
    const std::optional<QList<ListedPurchase>> purchases = ListPurchases(database(), filter());
    if (!purchases)
        return;
    FillGrid(*purchases);
    ShowTotals();
    focusFilter();
}

void TFrmBuy_view::FillGrid(const QList<ListedPurchase>& purchases) {
    QList<GridCard> cards;
    for (const ListedPurchase& purchase : purchases)
        cards << cardOf(purchase);
    FillCardGrid(ui->StringGrid1, cards);
}

void TFrmBuy_view::ShowTotals() {
    ui->L_Cnt->clear();
    const std::optional<DayTotals> totals = ListTotals(database(), filter());
    if (!totals)
        return;
    // The count is turned into a Fixed with fromWhole, so NumToStr formats it the same way as the
    // amount.
    ui->L_Cnt->setText(QStringLiteral("합계:") + NumToStr(totals->amount) +
                       QStringLiteral("   건수:") + NumToStr(Fixed::fromWhole(totals->count)));
}

void TFrmBuy_view::StringGrid1Click() {
    const std::optional<GridCard> card = CurrentCard(ui->StringGrid1);
    // Without a current card, for example in an empty grid, the earlier selection stays.
    if (!card)
        return;
    SelectedCode = card->code;
    SelectedName = card->name;
    ui->L_selected->setText(QStringLiteral("> ") + SelectedCode);
}

QString TFrmBuy_view::DeleteQuestion() const {
    return QStringLiteral("바코드 : ") + SelectedCode + CRLF + QStringLiteral("상품명 : ") +
           SelectedName + CRLF + CRLF + QStringLiteral("삭제하시겠습니까?");
}

bool TFrmBuy_view::DeleteSelected() {
    return DeletePurchase(database(), {ui->b_buy_dt->text(), settings().com_cd, SelectedCode});
}

QString TFrmBuy_view::DeleteAllQuestion() const {
    return QStringLiteral("거래처:") + ui->b_com_nm->text() + CRLF + CRLF +
           QStringLiteral("데이타를 삭제하시겠습니까?");
}

// Every purchase of the date and vendor goes, whatever the filter shows.
bool TFrmBuy_view::DeleteAll() {
    return DeletePurchasesOf(database(), ui->b_buy_dt->text(), settings().com_cd);
}

void TFrmBuy_view::BeforeSending() {
    // Whenever the base calls this hook, the new items are handed to the link through
    // SendNewItems.
    SendNewItems(database(), link());
}

void TFrmBuy_view::b_com_nmClick() {
    shared().ScreenTitle = QStringLiteral("매입조회 > 거래처 선택");
    shared().DialogConfirmed = false;
    // The vendor is chosen in choosing mode, and a confirmed choice is read back from settings().
    OpenForm<TFrmMm_com>(terminal(), QStringLiteral("FrmMm_com"),
                         [](TFrmMm_com& lookup) { lookup.SetChoosing(true); });
    if (!shared().DialogConfirmed)
        return;
    ui->b_com_nm->setText(settings().com_nm);
    // The list is queried again for the new vendor.
    b_queryClick();
}

void TFrmBuy_view::b_buy_dtClick() {
    shared().ScreenTitle = QStringLiteral("매입조회 > 매입일 선택");
    shared().DialogConfirmed = false;
    OpenForm<TFrmCalander>(terminal(), QStringLiteral("FrmCalander"));
    if (!shared().DialogConfirmed)
        return;
    ui->b_buy_dt->setText(shared().Today);
    // The delete buttons act on the rows shown, so the list follows the date at once.
    b_queryClick();
}

void TFrmBuy_view::b_inputKeyClick() {
    ToggleSip();
}

void TFrmBuy_view::b_ok2Click() {
    PressKey(VK_RETURN);
}

} // namespace mvpda
