/*
 * Builds the other-tasks menu. Each button is connected to a handler that stores the screen title
 * in the shared state and opens a screen by its registered name through OpenMenuScreen. Where the
 * two work modes differ, the name and title are chosen from the settings mart_fg and ex_bar_fg.
 * The new button starts the program update, and the close button rejects the dialog.
 */
#include "frmselect.h"

#include "ui_frmselect.h"

#include "programupdate.h"
#include "screens.h"
#include "terminal/terminal.h"

namespace mvpda {

TFrmSelect::TFrmSelect(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmSelect>()) {
    ui->setupUi(this);
    CloseOnEscape();
    // Pairs each button with its member handler so that one loop connects them all; a new button
    // needs only a row here and its handler.
    const std::pair<QToolButton*, void (TFrmSelect::*)()> handlers[] = {
        {ui->b_sale, &TFrmSelect::b_saleClick},
        {ui->b_buy, &TFrmSelect::b_buyClick},
        {ui->b_stock, &TFrmSelect::b_stockClick},
        {ui->b_cust, &TFrmSelect::b_custClick},
        {ui->b_com, &TFrmSelect::b_comClick},
        {ui->b_id_mst, &TFrmSelect::b_id_mstClick},
        {ui->b_mm_items, &TFrmSelect::b_mm_itemsClick},
        {ui->b_bar_prn, &TFrmSelect::b_bar_prnClick},
        {ui->b_new, &TFrmSelect::b_newClick},
        {ui->b_close, &TFrmSelect::b_closeClick},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QToolButton::clicked, this, handler);
}

TFrmSelect::~TFrmSelect() = default;

// The title is stored before the screen is opened because a lookup screen reads ScreenTitle into
// its title label when it is shown.
void TFrmSelect::openScreen(const QString& title, const QString& formName) {
    shared().ScreenTitle = title;
    OpenMenuScreen(terminal(), formName);
}

// With other firms' barcodes the shipments and stock are recorded by those screens, so their
// lists are the ones to show.
void TFrmSelect::b_saleClick() {
    openScreen(QStringLiteral("조회업무 > 판매내역 조회"),
               settings().ex_bar_fg ? QStringLiteral("FrmCo_sale_ex_view")
                                    : QStringLiteral("FrmDs_sale_tt"));
}

void TFrmSelect::b_buyClick() {
    // mart_fg picks which mode's purchase list opens, and each mode titles its list differently.
    if (settings().mart_fg)
        openScreen(QStringLiteral("매입내역 조회"), QStringLiteral("FrmBuy_view"));
    else
        openScreen(QStringLiteral("매입업무 > 매입내역 조회"), QStringLiteral("FrmDs_Buy_view"));
}

void TFrmSelect::b_stockClick() {
    // In mart mode the stock list does not depend on ex_bar_fg; only the other mode switches by
    // it.
    if (settings().mart_fg)
        openScreen(QStringLiteral("조회업무 > 재고내역 조회"), QStringLiteral("FrmStock_view"));
    else
        openScreen(QStringLiteral("재고업무 > 재고내역 조회"),
                   settings().ex_bar_fg ? QStringLiteral("FrmCo_stock_ex_view")
                                        : QStringLiteral("FrmDs_Stock_view"));
}

// The lookups registered by name are the menus' browse forms.
void TFrmSelect::b_custClick() {
    openScreen(QStringLiteral("조회업무 > 회원 검색"), QStringLiteral("FrmFindCust"));
}

void TFrmSelect::b_comClick() {
    openScreen(QStringLiteral("조회업무 > 거래처 검색"), QStringLiteral("FrmMm_com"));
}

void TFrmSelect::b_id_mstClick() {
    openScreen(QStringLiteral("조회업무 > 개체마스타 검색"), QStringLiteral("FrmDs_id_mst"));
}

void TFrmSelect::b_mm_itemsClick() {
    openScreen(QStringLiteral("마스타 조회"), QStringLiteral("FrmMm_items"));
}

void TFrmSelect::b_bar_prnClick() {
    openScreen(QStringLiteral("바코드 출력"), QStringLiteral("FrmTt_BarPrint"));
}

void TFrmSelect::b_newClick() {
    // Passes this menu so that it can be disabled and hidden while the program waits to end.
    StartProgramUpdate(settings(), this);
}

void TFrmSelect::b_closeClick() {
    // Closes the menu the same way Escape does through CloseOnEscape.
    reject();
}

} // namespace mvpda
