/*
 * Runs a purchase entry screen: a scanned code is looked up for the current vendor and date, Enter
 * moves the focus through buy price, margin rate, sale price and quantity, and Enter on the
 * quantity records the row through RecordPurchase. The vendor comes from settings() and the date
 * from the text of b_buy_dt; both are read again at every lookup, save and totals refresh.
 * b_queryClick leaves IsNewItem and PrevCount for b_saveClick, so a save relies on the lookup of
 * the same item before it. eventFilter reformats a number edit when the focus leaves it, and
 * e_buy_ppChange recomputes the amount while the price or quantity is typed.
 */
#include "frmbuy.h"

#include "ui_frmbuy.h"

#include "core/money.h"
#include "core/settings.h"
#include "core/text.h"
#include "link/net/pclink.h"
#include "shell/dialogs.h"
#include "shell/frmcalander.h"
#include "shell/keypadlabel.h"
#include "shell/keys.h"
#include "shell/numberfield.h"
#include "shell/scanfield.h"
#include "shell/screens.h"
#include "shell/softkeyboard.h"
#include "store/base/purchase.h"
#include "store/frmmm_com.h"
#include "terminal/terminal.h"

#include <QKeyEvent>

namespace mvpda {

namespace {

// Shown by numberIn whenever an edit's text does not parse as a number.
const QString NotANumber = QStringLiteral("숫자를 입력하세요");
const QString ChooseVendorFirst = QStringLiteral("먼저 거래처를 선택하세요..");

// Number edits carry Tag 1.
bool isNumberEdit(const QWidget* edit) {
    return TagOf(edit) == 1;
}

} // namespace

TFrmBuy::TFrmBuy(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmBuy>()) {
    ui->setupUi(this);
    MarkScanField(ui->e_find_cd);
    // The hidden b_query and b_save stay connected, but the Enter handling in enterPressed reaches
    // their handlers too. The hidden e_item_cd holds the looked-up item code that b_saveClick
    // tests.
    ui->b_query->hide();
    ui->b_save->hide();
    ui->e_item_cd->hide();
    connect(ui->b_query, &QToolButton::clicked, this, &TFrmBuy::b_queryClick);
    connect(ui->b_save, &QToolButton::clicked, this, &TFrmBuy::b_saveClick);
    // The lambda captures its own label, so each button opens the keypad for itself.
    for (QToolButton* label :
         {ui->b_find_cd, ui->b_buy_pp, ui->b_profit_rto, ui->b_sale_pp, ui->b_buy_cnt})
        connect(label, &QToolButton::clicked, this, [this, label] { KeyPad_(this, label); });
    // A change in any of the three edits runs e_buy_ppChange, which reads only the buy price and
    // the quantity.
    for (QLineEdit* edit : {ui->e_buy_pp, ui->e_sale_pp, ui->e_buy_cnt})
        connect(edit, &QLineEdit::textChanged, this, &TFrmBuy::e_buy_ppChange);
    // Ticking either box only returns the focus to the scan field. CheckBox2's state is read
    // later, by e_buy_ppChange and at the save, so ticking it does not recompute the amount at
    // once.
    for (QCheckBox* box : {ui->CheckBox1, ui->CheckBox2})
        connect(box, &QCheckBox::clicked, this, &TFrmBuy::CheckBox2Click);
    connect(ui->b_com_nm, &QToolButton::clicked, this, &TFrmBuy::b_com_nmClick);
    connect(ui->b_buy_dt, &QToolButton::clicked, this, &TFrmBuy::b_buy_dtClick);
    connect(ui->b_find_data, &QToolButton::clicked, this, &TFrmBuy::b_find_dataClick);
    connect(ui->b_web, &QToolButton::clicked, this, &TFrmBuy::b_webClick);
    connect(ui->b_delete, &QToolButton::clicked, this, &TFrmBuy::b_deleteClick);
    connect(ui->b_enter, &QToolButton::clicked, this, &TFrmBuy::b_enterClick);
    // b_ok2 and b_enter both simulate Enter, so they follow the same focus walk as the key.
    connect(ui->b_ok2, &QToolButton::clicked, this, &TFrmBuy::b_enterClick);
    connect(ui->b_key, &QToolButton::clicked, this, &TFrmBuy::b_keyClick);
    connect(ui->b_close, &QToolButton::clicked, this, &TFrmBuy::b_closeClick);
}

TFrmBuy::~TFrmBuy() = default;

void TFrmBuy::FormShow() {
    showVendor();
    // The date is set before ShowDayTotals because the totals read the date from this button's
    // text.
    ui->b_buy_dt->setText(shared().Today);
    ClearEdits();
    ShowDayTotals();
    ui->e_find_cd->setFocus();
}

// Escape closes the screen through reject. Enter is taken only when enterPressed knows the focused
// widget. Any other key returns false and is left to the default handling.
bool TFrmBuy::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        b_closeClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return enterPressed(focusWidget());
    default:
        return false;
    }
}

// Enter moves through the entry: code, (name), buy price, rate, sale price, quantity (save).
bool TFrmBuy::enterPressed(QWidget* focused) {
    if (focused == ui->e_find_cd) {
        // An empty scan field does nothing, and b_queryClick itself ignores codes of fewer than
        // four characters.
        if (!ui->e_find_cd->text().isEmpty())
            b_queryClick();
    } else if (focused == ui->e_item_nm) {
        // Hides the soft keyboard that b_queryClick shows for a new item.
        ShowSip(false);
        ui->e_buy_pp->setFocus();
    } else if (focused == ui->e_buy_pp) {
        ui->e_profit_rto->setFocus();
    } else if (focused == ui->e_profit_rto) {
        const std::optional<Fixed> buy = numberIn(ui->e_buy_pp);
        // The rate is read only when the buy price parses, so at most one notice appears, and the
        // focus lands on the first bad edit.
        const std::optional<Fixed> rate = buy ? numberIn(ui->e_profit_rto) : std::nullopt;
        if (!rate)
            return true;
        // A rate of zero or below keeps the typed sale price and only moves on. A positive rate
        // replaces the sale price with the one SalePriceFromMargin derives from the buy price and
        // the rate.
        if (*rate > Fixed())
            ui->e_sale_pp->setText(
                FormatAmount(SalePriceFromMargin(buy->toDouble(), rate->toDouble())));
        ui->e_sale_pp->setFocus();
    } else if (focused == ui->e_sale_pp) {
        const std::optional<Fixed> buy = numberIn(ui->e_buy_pp);
        const std::optional<Fixed> sale = buy ? numberIn(ui->e_sale_pp) : std::nullopt;
        if (!sale)
            return true;
        // The rate is always recomputed from buy and sale, so a sale price typed here overrides
        // any rate typed before.
        ui->e_profit_rto->setText(FormatRate(MarginRate(buy->toDouble(), sale->toDouble())));
        ui->e_buy_cnt->setFocus();
    } else if (focused == ui->e_buy_cnt) {
        b_saveClick();
    } else {
        return false;
    }
    return true;
}

std::optional<Fixed> TFrmBuy::numberIn(QLineEdit* edit) {
    const std::optional<Fixed> value = StrToNum(edit->text());
    if (!value) {
        ShowMsg(NotANumber, false);
        // Focus moves to the bad edit so the operator can correct it in place.
        edit->setFocus();
    }
    return value;
}

// Returns true, after a notice, when settings() holds no vendor code. The focus returns to the
// scan field only when ShowMsg returns true.
bool TFrmBuy::noVendor() {
    if (!settings().com_cd.isEmpty())
        return false;
    if (ShowMsg(ChooseVendorFirst, false))
        ui->e_find_cd->setFocus();
    return true;
}

void TFrmBuy::b_queryClick() {
    if (noVendor())
        return;
    const QString code = ui->e_find_cd->text();
    // Short codes are ignored without a notice, and the entry is left untouched.
    if (code.size() < 4)
        return;
    // ClearEdits empties the scan field too, so the code is put back right after.
    ClearEdits();
    ui->e_find_cd->setText(code);
    // Zeros are shown before the lookup. When LookupPurchase gives no value, the entry stays
    // zeroed and e_item_cd stays empty, so b_saveClick refuses it.
    for (QLineEdit* edit :
         {ui->e_stock_cc, ui->e_buy_pp, ui->e_sale_pp, ui->e_buy_cnt, ui->e_buy_amt})
        edit->setText(FormatAmount(Fixed()));
    ui->e_profit_rto->setText(FormatRate(Fixed()));
    PrevCount = Fixed();

    // Whether the PC answered or not, the lookup goes on with what mm_items holds.
    link().RequestItemFromPc(code);
    const std::optional<PurchaseLookup> found =
        LookupPurchase(database(), ui->b_buy_dt->text(), settings().com_cd, code);
    if (!found)
        return;
    // PrevCount is the quantity already recorded for this date, vendor and item. The save passes
    // it on in the entry, and lookupStillHolds later compares against it.
    IsNewItem = found->isNewItem;
    PrevCount = found->prevCount;
    ui->e_item_cd->setText(found->itemCd);
    ui->e_item_nm->setText(found->itemNm);
    ui->e_item_nm->setCursorPosition(0); // a long name shows its start
    ui->e_cost_tt->setText(FormatMasterPrice(found->cost));
    ui->e_sale_tt->setText(FormatMasterPrice(found->masterSale));
    ui->e_stock_cc->setText(FormatAmount(found->stock));
    ui->e_buy_pp->setText(FormatAmount(found->buy));
    ui->e_buy_cnt->setText(FormatAmount(found->count));
    ui->e_buy_amt->setText(FormatAmount(found->amount));
    ui->e_sale_pp->setText(FormatAmount(found->sale));
    ui->e_profit_rto->setText(FormatRate(found->rate));
    // The promotion tick stays as the operator left it unless the recorded row has it.
    if (found->isEvent)
        ui->CheckBox1->setChecked(true);

    // A new item gets its name typed, so the soft keyboard is shown on the name edit. A known item
    // goes straight to the buy price.
    if (IsNewItem) {
        ShowSip(true);
        ui->e_item_nm->setFocus();
    } else {
        ui->e_buy_pp->setFocus();
    }
}

void TFrmBuy::b_saveClick() {
    // Only a looked-up item is recorded: a name typed after "지움" names no item.
    if (ui->e_item_cd->text().isEmpty()) {
        if (ShowMsg(QStringLiteral("먼저 상품을 검색하세요.."), false))
            ui->e_find_cd->setFocus();
        return;
    }
    if (noVendor())
        return;
    // Every number is read before anything is written, so a bad one leaves the table as it was.
    PurchaseEntry entry;
    // The edits are read in this order: cost, buy, sale, count, rate. The first that fails to
    // parse gets the notice and the focus.
    for (auto [edit, value] : {std::pair{ui->e_cost_tt, &entry.cost},
                               {ui->e_buy_pp, &entry.buy},
                               {ui->e_sale_pp, &entry.sale},
                               {ui->e_buy_cnt, &entry.count},
                               {ui->e_profit_rto, &entry.rate}}) {
        const std::optional<Fixed> number = numberIn(edit);
        if (!number)
            return;
        *value = *number;
    }
    entry.prevCount = PrevCount;
    entry.isReturn = ui->CheckBox2->isChecked();
    entry.isEvent = ui->CheckBox1->isChecked();
    entry.isNewItem = IsNewItem;
    // The shown quantity and amount after the save come from this computed row, not from the typed
    // edits.
    const PurchaseRow row = ComputePurchaseRow(entry);
    const QString itemCd = ui->e_item_cd->text();

    if (!RecordPurchase(database(), {ui->b_buy_dt->text(), settings().com_cd, itemCd}, entry,
                        row)) {
        if (!ShowMsg(QStringLiteral("저장할 수 없습니다."), false))
            return;
        ui->e_find_cd->setFocus();
    }
    // After a save the scan field is emptied for the next item, while the quantity and amount show
    // the row's values.
    ShowDayTotals();
    ui->e_find_cd->clear();
    ui->e_buy_cnt->setText(FormatAmount(row.buyCnt));
    ui->e_buy_amt->setText(FormatAmount(row.buyAmt));
    // A new item is also stored through RecordNewItem. If that fails, the method returns with the
    // soft keyboard and focus left as they were.
    if (IsNewItem &&
        !RecordNewItem(database(), itemCd, ui->e_item_nm->text(), settings().com_cd, entry))
        return;
    ShowSip(false);
    ui->e_find_cd->setFocus();
}

bool TFrmBuy::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Acts only on focus moves that IsFocusMoveInScreen accepts. Entering any line edit selects
    // its text, passing whether it is a number edit. Leaving a number edit reformats it.
    if (edit && IsFocusMoveInScreen(event)) {
        if (event->type() == QEvent::FocusIn)
            CommonFieid_Enter_(edit);
        else if (isNumberEdit(edit))
            CurrencyFieid_Exit_(edit);
    }
    return TForm::eventFilter(watched, event);
}

void TFrmBuy::CommonFieid_Enter_(QLineEdit* edit) {
    SelectOnEntry(edit, isNumberEdit(edit));
}

void TFrmBuy::CurrencyFieid_Exit_(QLineEdit* edit) {
    const std::optional<Fixed> value = StrToNum(edit->text());
    if (!value)
        return; // left for the operator to correct; the save refuses it
    // For example, leaving e_profit_rto formats the value with FormatRate; every other number edit
    // uses FormatAmount.
    edit->setText(edit == ui->e_profit_rto ? FormatRate(*value) : FormatAmount(*value));
}

// The amount follows the typing only while both fields hold plain numbers, not the formatted
// display.
void TFrmBuy::e_buy_ppChange() {
    const QString buyText = ui->e_buy_pp->text();
    const QString countText = ui->e_buy_cnt->text();
    if (!IsNumeric(buyText) || !IsNumeric(countText))
        return;
    const std::optional<Fixed> buy = StrToNum(buyText);
    const std::optional<Fixed> count = StrToNum(countText);
    if (!buy || !count)
        return; // "1-2" passes the character test but is no number
    // The CheckBox2 state, which the save stores as isReturn, is passed to EntryAmount along with
    // the parsed price and quantity.
    ui->e_buy_amt->setText(FormatAmount(EntryAmount(*buy, *count, ui->CheckBox2->isChecked())));
}

void TFrmBuy::CheckBox2Click() {
    ui->e_find_cd->setFocus();
}

void TFrmBuy::b_com_nmClick() {
    shared().ScreenTitle = QStringLiteral("매입업무 > 거래처 선택");
    // DialogConfirmed is cleared first, so only a confirmation from the opened form counts.
    shared().DialogConfirmed = false;
    OpenForm<TFrmMm_com>(terminal(), QStringLiteral("FrmMm_com"),
                         [](TFrmMm_com& form) { form.SetChoosing(true); });
    if (!shared().DialogConfirmed)
        return;
    // The entry is cleared because its lookup belonged to the previous vendor.
    ClearEdits();
    ui->b_com_nm->setText(settings().com_nm);
    ShowDayTotals();
    ui->e_find_cd->setFocus();
}

void TFrmBuy::b_buy_dtClick() {
    shared().ScreenTitle = QStringLiteral("매입업무 > 매입일 선택");
    shared().DialogConfirmed = false;
    OpenForm<TFrmCalander>(terminal(), QStringLiteral("FrmCalander"));
    if (!shared().DialogConfirmed)
        return;
    ClearEdits();
    // The calendar leaves its choice in shared().Today, which becomes the entry's date.
    ui->b_buy_dt->setText(shared().Today);
    ShowDayTotals();
    ui->e_find_cd->setFocus();
}

// The list may choose another vendor or date for the whole program, or delete the purchase
// looked up. The entry then shows the current vendor and date, and clears an item whose
// recorded quantity no longer holds: a save would add it to the wrong row.
void TFrmBuy::b_find_dataClick() {
    // The vendor and date are kept to be compared once the list closes.
    const QString vendor = settings().com_cd;
    const QString date = ui->b_buy_dt->text();
    shared().ScreenTitle = QStringLiteral("매입내역 조회");
    OpenScreen(terminal(), QStringLiteral("FrmBuy_view"));
    showVendor();
    // The date is taken from shared().Today even when the list left it unchanged.
    ui->b_buy_dt->setText(shared().Today);
    if (settings().com_cd != vendor || shared().Today != date || !lookupStillHolds()) {
        ClearEdits();
        ShowSip(false);
    }
    ShowDayTotals();
    ui->e_find_cd->setFocus();
}

// With no item looked up, there is nothing to go stale, so the result is true. Otherwise the row
// is looked up again. The result is false when the row is gone or its recorded quantity differs
// from PrevCount.
bool TFrmBuy::lookupStillHolds() {
    const QString itemCd = ui->e_item_cd->text();
    if (itemCd.isEmpty())
        return true;
    const std::optional<PurchaseLookup> recorded =
        LookupPurchase(database(), ui->b_buy_dt->text(), settings().com_cd, itemCd);
    return recorded && recorded->prevCount == PrevCount;
}

void TFrmBuy::showVendor() {
    ui->b_com_nm->setText(settings().com_cd.isEmpty() ? QStringLiteral("거래처 미선택")
                                                      : settings().com_nm);
}

void TFrmBuy::b_webClick() {
    shared().ScreenTitle = QStringLiteral("매입가(웹)조회");
    // The scanned code is handed to the web screen through shared().WebItemCode.
    shared().WebItemCode = ui->e_find_cd->text();
    shared().DialogConfirmed = false;
    // A screen that fails to open, or closes unconfirmed, leaves the entry as it was.
    if (!OpenScreen(terminal(), QStringLiteral("FrmTt_web")) || !shared().DialogConfirmed)
        return;
    ui->e_find_cd->setFocus();
    // A Return key press is sent to the scan field, so whatever code it holds is looked up as
    // after a scan.
    PressKeyIn(ui->e_find_cd, VK_RETURN);
}

void TFrmBuy::b_deleteClick() {
    ClearEdits();
    ui->e_find_cd->setFocus();
}

void TFrmBuy::b_enterClick() {
    PressKey(VK_RETURN);
}

void TFrmBuy::b_keyClick() {
    ToggleSip();
}

void TFrmBuy::b_closeClick() {
    reject();
}

void TFrmBuy::ClearEdits() {
    // The amount last: emptying the quantity would otherwise compute a 0 into it.
    for (QLineEdit* edit :
         {ui->e_find_cd, ui->e_item_cd, ui->e_item_nm, ui->e_cost_tt, ui->e_sale_tt, ui->e_stock_cc,
          ui->e_buy_pp, ui->e_profit_rto, ui->e_sale_pp, ui->e_buy_cnt, ui->e_buy_amt})
        edit->clear();
}

void TFrmBuy::ShowDayTotals() {
    // The label is emptied first, so a failed read shows nothing rather than the totals of an
    // earlier vendor or date.
    ui->L_Cnt->clear();
    if (const std::optional<DayTotals> totals =
            ReadDayTotals(database(), ui->b_buy_dt->text(), settings().com_cd))
        ui->L_Cnt->setText(DayTotalsText(*totals));
}

} // namespace mvpda
