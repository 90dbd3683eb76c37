/*
 * Stock count entry driven by Enter. In the code field Enter looks the item up; in the quantity
 * field it saves, or goes back to the code when the quantity is empty. A lookup first asks the PC
 * for the item, then reads it from the local database and fills the edits, including the hidden
 * e_item_cd that marks an item as shown, and then the total tt_st holds for it. A save parses all
 * four numbers before writing and shows the new total returned by RecordStockCount.
 */
#include "frmstock.h"

#include "ui_frmstock.h"

#include "core/fixed.h"
#include "core/text.h"
#include "link/net/pclink.h"
#include "shell/dialogs.h"
#include "shell/fittedtext.h"
#include "shell/keypadlabel.h"
#include "shell/keys.h"
#include "shell/scanfield.h"
#include "shell/screens.h"
#include "store/base/stockcount.h"
#include "terminal/terminal.h"

#include <QKeyEvent>

namespace mvpda {

namespace {

// Formats a fixed-point value as whole-number text through FormatWhole17, for the display edits.
QString shown(Fixed value) {
    return FormatWhole17(value.toDouble());
}

} // namespace

TFrmStock::TFrmStock(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmStock>()) {
    ui->setupUi(this);
    MarkScanField(ui->e_find_cd);
    CloseOnEscape([this] { b_closeClick(); });
    // The lookup and save are reached from FormKeyDown, not from these buttons. e_item_cd only
    // holds the code of the item shown.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{ui->b_query, ui->b_save, ui->e_item_cd, ui->e_stock_fg})
        hidden->hide();
    connect(ui->b_query, &QToolButton::clicked, this, &TFrmStock::b_queryClick);
    connect(ui->b_save, &QToolButton::clicked, this, &TFrmStock::b_saveClick);
    // Each keypad label opens the keypad for its own field; label is captured by value, so each
    // lambda keeps its own button.
    for (QToolButton* label : {ui->b_find_cd, ui->b_in_stock})
        connect(label, &QToolButton::clicked, this, [this, label] { KeyPad_(this, label); });
    connect(ui->b_enter, &QToolButton::clicked, this, &TFrmStock::b_enterClick);
    connect(ui->b_delete, &QToolButton::clicked, this, &TFrmStock::b_deleteClick);
    connect(ui->b_find_data, &QToolButton::clicked, this, &TFrmStock::b_find_dataClick);
    connect(ui->b_close, &QToolButton::clicked, this, &TFrmStock::b_closeClick);
}

TFrmStock::~TFrmStock() = default;

void TFrmStock::FormShow() {
    ClearEdits();
    ShowCount();
    ui->e_find_cd->setFocus();
}

// Enter drives the entry: code (lookup), quantity (save, or back to the code when empty).
bool TFrmStock::FormKeyDown(QKeyEvent* event) {
    // Other keys take the base form's handling.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return TForm::FormKeyDown(event);
    QWidget* focused = focusWidget();
    if (focused == ui->e_find_cd) {
        if (!ui->e_find_cd->text().isEmpty())
            b_queryClick();
        return true;
    }
    // Enter in any other field is left unhandled (false), so it takes its default path.
    if (focused != ui->e_in_stock)
        return false;
    if (ui->e_in_stock->text().isEmpty())
        ui->e_find_cd->setFocus();
    else
        b_saveClick();
    return true;
}

void TFrmStock::b_queryClick() {
    const QString code = ui->e_find_cd->text();
    // Codes under four characters, e.g. a stray keypad digit, are ignored and the item shown
    // stays.
    if (code.size() < 4)
        return;
    ClearEdits();
    // ClearEdits also empties the code field, so the code is written back.
    ui->e_find_cd->setText(code);
    // Whether the PC answered or not, the lookup goes on with what mm_items holds.
    link().RequestItemFromPc(code);
    // A failed query returns here with every edit cleared except the code. An unknown code instead
    // gives found false.
    const std::optional<StockItem> item = FindStockItem(database(), code);
    if (!item)
        return;
    if (!item->found) {
        ui->e_find_cd->selectAll(); // the next scan replaces it
        return;
    }
    ui->e_item_cd->setText(item->itemCd);
    ShowFitted(ui->e_item_nm, item->itemNm);
    ui->e_unit_cd->setText(item->unitCd);
    ui->e_volume->setText(item->volume);
    ui->e_stock_fg->setText(item->stockFg);
    ui->e_stock_cc->setText(shown(item->stock));
    ui->e_cost_pp->setText(shown(item->cost));
    ui->e_sale_pp->setText(shown(item->sale));
    // If the counted total cannot be read, focus stays in the code field instead of moving to the
    // quantity.
    if (!showCounted())
        return;
    ui->e_in_stock->setFocus();
}

bool TFrmStock::showCounted() {
    ui->e_prior_stock->clear();
    const std::optional<CountedStock> counted = ReadCountedStock(database(), ui->e_item_cd->text());
    if (!counted)
        return false;
    // An item not counted yet shows an empty total, not zero.
    ui->e_prior_stock->setText(counted->counted ? shown(counted->total) : QString());
    return true;
}

void TFrmStock::b_saveClick() {
    // e_item_cd is filled only by a lookup that found the item and is emptied by ClearEdits, so it
    // is empty when no item is shown.
    if (ui->e_item_cd->text().isEmpty()) {
        if (ShowMsg(QStringLiteral("먼저 상품을 검색하세요.."), false))
            ui->e_find_cd->setFocus();
        return;
    }
    // Every number is read before anything is written, so a bad one leaves the count as it was.
    StockCountEntry entry{
        ui->e_item_cd->text(), {}, {}, {}, {}, TimeText(QDateTime::currentDateTime())};
    // Each edit is paired with the entry field it fills. The first text that does not parse stops
    // the save with a message and puts the focus on the quantity.
    for (auto [edit, value] : {std::pair{ui->e_in_stock, &entry.quantity},
                               {ui->e_stock_cc, &entry.computerStock},
                               {ui->e_cost_pp, &entry.cost},
                               {ui->e_sale_pp, &entry.sale}}) {
        const std::optional<Fixed> number = StrToNum(edit->text());
        if (!number) {
            ShowMsg(QStringLiteral("숫자를 입력하세요"), false);
            ui->e_in_stock->setFocus();
            ui->e_in_stock->selectAll();
            return;
        }
        *value = *number;
    }
    // The returned value is the total tt_st now holds for the item, shown below in e_prior_stock.
    const std::optional<Fixed> total = RecordStockCount(database(), entry);
    if (!total) {
        // The count stays as stored; the quantity waits for another Enter.
        ShowMsg(QStringLiteral("저장할 수 없습니다."), false);
        ui->e_in_stock->setFocus();
        ui->e_in_stock->selectAll();
        return;
    }
    // The item's edits and e_item_cd stay filled, so another quantity can be saved for the same
    // item without a new scan; only the code and quantity are cleared.
    ShowCount();
    ui->e_find_cd->clear();
    ui->e_in_stock->clear();
    ui->e_prior_stock->setText(shown(*total));
    ui->e_find_cd->setFocus();
}

void TFrmStock::b_enterClick() {
    PressKey(VK_RETURN);
}

void TFrmStock::b_deleteClick() {
    // Delete acts on the focused field: from the quantity it clears only the quantity, from the
    // code field it clears the whole item.
    QWidget* focused = focusWidget();
    if (focused == ui->e_in_stock) {
        ui->e_in_stock->clear();
    } else if (focused == ui->e_find_cd) {
        ClearEdits();
    }
}

// The list may delete counts, so the number of items and the item's count are read again.
void TFrmStock::b_find_dataClick() {
    shared().ScreenTitle = QStringLiteral("재고업무 > 재고내역 조회");
    OpenScreen(terminal(), QStringLiteral("FrmStock_view"));
    ShowCount();
    // With no item shown there is no total to refresh.
    if (!ui->e_item_cd->text().isEmpty())
        showCounted();
}

void TFrmStock::b_closeClick() {
    reject();
}

void TFrmStock::ClearEdits() {
    // Empties every line edit, the hidden ones included, so e_item_cd is emptied too and no item
    // counts as shown.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->clear();
}

void TFrmStock::ShowCount() {
    ui->L_SaleCnt->clear();
    // arg with field width 10 pads the text on the left to ten characters, e.g. "3 건" becomes six
    // spaces and "3 건".
    if (const std::optional<qint64> items = CountedItems(database()))
        ui->L_SaleCnt->setText(QStringLiteral("%1").arg(
            NumToStr(Fixed::fromWhole(*items)) + QStringLiteral(" 건"), 10));
}

} // namespace mvpda
