/*
 * Records a price promotion for one item: a scanned code is looked up with its current promotion,
 * the two promotion prices are typed, and Enter on the sale price saves them through
 * RecordPromotion with the dates in e_f_date and e_t_date. LookedUpCode ties a save to a lookup:
 * each lookup sets it, a save or delete clears it, and a save is refused when the scan field no
 * longer holds it. Enter on the scan field and the save both stop when no end date is set. The day
 * buttons set the end date by adding their Tag, in days, to the start date.
 */
#include "frmmm_bar.h"

#include "ui_frmmm_bar.h"

#include "core/fixed.h"
#include "shell/dialogs.h"
#include "shell/forms.h"
#include "shell/frmcalander.h"
#include "shell/keypadlabel.h"
#include "shell/keys.h"
#include "shell/numberfield.h"
#include "shell/scanfield.h"
#include "shell/screens.h"
#include "shell/softkeyboard.h"
#include "store/frmmm_bar_view.h"
#include "store/itementry.h"
#include "terminal/terminal.h"

#include <QDate>
#include <QKeyEvent>

namespace mvpda {

namespace {

const QString ChooseEndDate = QStringLiteral("행사종료일을 선택하세요.");
const QString LookUpFirst = QStringLiteral("먼저 상품을 검색하세요..");

// Price edits carry Tag 1; the date edits Tag 100, which ClearEdits leaves alone.
constexpr int TagPrice = 1;
constexpr int TagKept = 100;

} // namespace

TFrmMm_bar::TFrmMm_bar(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmMm_bar>()) {
    ui->setupUi(this);
    MarkScanField(ui->e_find_cd);
    // b_save stays connected while hidden; the save also comes from Enter on the sale price.
    ui->b_save->hide();
    const std::pair<QToolButton*, void (TFrmMm_bar::*)()> handlers[] = {
        {ui->b_query, &TFrmMm_bar::b_queryClick},
        {ui->b_save, &TFrmMm_bar::b_saveClick},
        {ui->b_f_date, &TFrmMm_bar::b_f_dateClick},
        {ui->b_ff_date, &TFrmMm_bar::b_f_dateClick},
        {ui->b_t_date, &TFrmMm_bar::b_t_dateClick},
        {ui->b_delete, &TFrmMm_bar::b_deleteClick},
        {ui->b_enter, &TFrmMm_bar::b_enterClick},
        {ui->b_enterKey, &TFrmMm_bar::b_enterClick},
        {ui->b_inputKey, &TFrmMm_bar::b_inputKeyClick},
        {ui->b_find_data, &TFrmMm_bar::b_find_dataClick},
        {ui->b_close, &TFrmMm_bar::b_closeClick},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QToolButton::clicked, this, handler);
    // Each day button passes itself, so b_day1Click reads that button's Tag as the day count.
    for (QToolButton* day : {ui->b_day1, ui->b_day2, ui->b_day3, ui->b_day7, ui->b_day30})
        connect(day, &QToolButton::clicked, this, [this, day] { b_day1Click(day); });
    // The scan button opens the keypad in code mode; the price buttons use the default keypad.
    connect(ui->b_find_cd, &QToolButton::clicked, this,
            [this] { KeyPad_(this, ui->b_find_cd, KeypadField::Code); });
    for (QToolButton* label : {ui->b_ev_cost_pp, ui->b_ev_sale_pp})
        connect(label, &QToolButton::clicked, this, [this, label] { KeyPad_(this, label); });
}

TFrmMm_bar::~TFrmMm_bar() = default;

void TFrmMm_bar::FormShow() {
    ClearEdits();
    ShowCount();
    // The start date defaults to today as yyyy-MM-dd.
    ui->e_f_date->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    ui->e_find_cd->setFocus();
}

bool TFrmMm_bar::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        b_closeClick();
        return true;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    QWidget* focused = focusWidget();
    if (focused == ui->e_find_cd) {
        // A lookup started by Enter needs an end date; a click on b_query does not check it.
        if (!noEndDate())
            b_queryClick();
    } else if (focused == ui->e_ev_cost_pp) {
        ui->e_ev_sale_pp->setFocus();
    } else if (focused == ui->e_ev_sale_pp) {
        b_saveClick();
    } else {
        return false;
    }
    return true;
}

bool TFrmMm_bar::noEndDate() {
    if (!ui->e_t_date->text().isEmpty())
        return false;
    if (ShowMsg(ChooseEndDate, false))
        ui->e_find_cd->setFocus();
    return true;
}

void TFrmMm_bar::b_queryClick() {
    const QString code = ui->e_find_cd->text();
    // Codes of fewer than four characters are ignored without a notice.
    if (code.size() < 4)
        return;
    ClearEdits();
    ui->e_find_cd->setText(code);
    // The code is remembered before the lookup runs.
    LookedUpCode = code;
    const std::optional<ItemWithPromotion> found = LookUpItemWithPromotion(terminal(), code);
    if (!found) {
        ui->e_find_cd->setFocus();
        ui->e_find_cd->selectAll(); // the next scan replaces it
        return;
    }
    // The item's name and prices and its current promotion are shown. The promotion's dates go to
    // e_ff_date and e_tt_date, not to the e_f_date and e_t_date that the save uses.
    ShowItemWithPromotion({.itemNm = ui->e_item_nm,
                           .costPp = ui->e_cost_pp,
                           .salePp = ui->e_sale_pp,
                           .evCostPp = ui->e_ev_cost_pp,
                           .evSalePp = ui->e_ev_sale_pp,
                           .evFromDate = ui->e_ff_date,
                           .evToDate = ui->e_tt_date},
                          *found);
    ui->e_ev_cost_pp->setFocus();
}

void TFrmMm_bar::b_saveClick() {
    if (noEndDate())
        return;
    // Only the item looked up is recorded: an emptied or retyped code names no item shown.
    if (LookedUpCode.isEmpty() || LookedUpCode != ui->e_find_cd->text()) {
        if (ShowMsg(LookUpFirst, false))
            ui->e_find_cd->setFocus();
        return;
    }
    // The start and end times are fixed; the two prices stay empty until the loop below fills
    // them.
    Promotion promotion{LookedUpCode,
                        ui->e_f_date->text(),
                        PromotionStartTime,
                        ui->e_t_date->text(),
                        PromotionEndTime,
                        {},
                        {}};
    // Both prices are read before anything is written, so a bad one leaves the table as it was.
    for (auto [edit, price] :
         {std::pair{ui->e_ev_cost_pp, &promotion.cost}, {ui->e_ev_sale_pp, &promotion.sale}}) {
        const std::optional<Fixed> number = StrToNum(edit->text());
        if (!number) {
            // The first price that fails to parse gets the notice and the focus.
            ShowMsg(QStringLiteral("숫자를 입력하세요"), false);
            edit->setFocus();
            return;
        }
        *price = *number;
    }
    // On failure the entry stays as typed, so the save can be tried again.
    if (!RecordPromotion(database(), promotion)) {
        ShowMsg(QStringLiteral("저장할 수 없습니다."), false);
        return;
    }
    // The saved dates are shown as the item's promotion period. The scan field and LookedUpCode
    // are then cleared, so the next save needs a new lookup.
    ui->e_ff_date->setText(promotion.fromDate);
    ui->e_tt_date->setText(promotion.toDate);
    ShowCount();
    ui->e_find_cd->clear();
    LookedUpCode.clear();
    ui->e_find_cd->setFocus();
}

// Returns an empty string when the calendar is not confirmed, which the callers take as keeping
// the date they have.
QString TFrmMm_bar::pickDate(const QString& title) {
    shared().ScreenTitle = title;
    shared().DialogConfirmed = false;
    OpenForm<TFrmCalander>(terminal(), QStringLiteral("FrmCalander"));
    return shared().DialogConfirmed ? shared().PickedDate : QString();
}

void TFrmMm_bar::b_f_dateClick() {
    if (const QString picked = pickDate(QStringLiteral("행사상품 > 행사 시작일"));
        !picked.isEmpty())
        ui->e_f_date->setText(picked);
    ui->e_find_cd->setFocus();
}

void TFrmMm_bar::b_t_dateClick() {
    if (const QString picked = pickDate(QStringLiteral("행사상품 > 행사 종료일"));
        !picked.isEmpty())
        ui->e_t_date->setText(picked);
    ui->e_find_cd->setFocus();
}

void TFrmMm_bar::b_day1Click(QToolButton* day) {
    // Counts from the start date in e_f_date, not from today.
    ui->e_t_date->setText(DateAfterDays(ui->e_f_date->text(), TagOf(day)));
    ui->e_find_cd->setFocus();
}

bool TFrmMm_bar::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Only price edits react. Entering one selects its text, and leaving one reformats it as a
    // price.
    if (edit && TagOf(edit) == TagPrice && IsFocusMoveInScreen(event)) {
        if (event->type() == QEvent::FocusIn)
            CommonFieid_Enter_(edit);
        else
            CurrencyFieid_Exit_(edit);
    }
    return TForm::eventFilter(watched, event);
}

void TFrmMm_bar::CommonFieid_Enter_(QLineEdit* edit) {
    SelectOnEntry(edit, true);
}

void TFrmMm_bar::CurrencyFieid_Exit_(QLineEdit* edit) {
    // A text that is no number stays for the operator to correct; the save refuses it.
    if (const std::optional<Fixed> price = StrToNum(edit->text()))
        edit->setText(FormatPrice(*price));
}

void TFrmMm_bar::b_deleteClick() {
    ClearEdits();
    ui->e_find_cd->clear();
    // Clearing LookedUpCode makes a save refuse until the next lookup.
    LookedUpCode.clear();
    ui->e_find_cd->setFocus();
}

void TFrmMm_bar::b_enterClick() {
    PressKey(VK_RETURN);
}

void TFrmMm_bar::b_inputKeyClick() {
    ToggleSip();
}

void TFrmMm_bar::b_find_dataClick() {
    shared().ScreenTitle = QStringLiteral("행사상품 조회");
    OpenForm<TFrmMm_bar_view>(terminal(), QStringLiteral("FrmMm_bar_view"));
    // The list may delete promotions, so the count is read again once it closes.
    ShowCount();
    ui->e_find_cd->setFocus();
}

void TFrmMm_bar::b_closeClick() {
    // Cleared so the caller sees no confirmation from this form.
    shared().DialogConfirmed = false;
    reject();
}

void TFrmMm_bar::ClearEdits() {
    // Walks every line edit of the form rather than a fixed list, so an edit not tagged TagKept is
    // cleared too.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (TagOf(edit) != TagKept)
            edit->clear();
}

void TFrmMm_bar::ShowCount() {
    ui->L_Cnt->clear();
    // An empty filter counts every promotion; a failed count leaves the label empty.
    if (const std::optional<qint64> count = CountPromotions(database(), {}))
        ui->L_Cnt->setText(QStringLiteral("건수:") + NumToStr(Fixed::fromWhole(*count)));
}

} // namespace mvpda
