/*
 * Barcode print requests. A code of at least four characters looks the item up with its promotion
 * and is remembered in LookedUpCode; a save records that code in tt_barprint. A save is allowed
 * only while the code field still holds the remembered code, so a retyped or cleared field must be
 * looked up again. After a save or a delete both the field and the remembered code are cleared.
 * The count label shows all requests and is read again after a save and after the list screen
 * closes.
 */
#include "frmtt_barprint.h"

#include "ui_frmtt_barprint.h"

#include "core/fixed.h"
#include "shell/dialogs.h"
#include "shell/forms.h"
#include "shell/keypadlabel.h"
#include "shell/scanfield.h"
#include "shell/screens.h"
#include "store/base/barprint.h"
#include "store/frmtt_barprint_view.h"
#include "store/itementry.h"
#include "terminal/terminal.h"

namespace mvpda {

namespace {
constexpr int TagKept = 100; // the code survives ClearEdits
}

TFrmTt_BarPrint::TFrmTt_BarPrint(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmTt_BarPrint>()) {
    ui->setupUi(this);
    MarkScanField(ui->e_find_cd);
    CloseOnEscape([this] { b_closeClick(); });
    SearchOnEnter(ui->e_find_cd, [this] { b_queryClick(); });
    ui->b_save->hide();
    // Here b_enter and b_enterKey save directly instead of sending Enter, and the hidden b_save
    // stays connected.
    const std::pair<QToolButton*, void (TFrmTt_BarPrint::*)()> handlers[] = {
        {ui->b_query, &TFrmTt_BarPrint::b_queryClick},
        {ui->b_save, &TFrmTt_BarPrint::b_saveClick},
        {ui->b_enter, &TFrmTt_BarPrint::b_saveClick},
        {ui->b_enterKey, &TFrmTt_BarPrint::b_saveClick},
        {ui->b_delete, &TFrmTt_BarPrint::b_deleteClick},
        {ui->b_find_data, &TFrmTt_BarPrint::b_find_dataClick},
        {ui->b_close, &TFrmTt_BarPrint::b_closeClick},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QToolButton::clicked, this, handler);
    connect(ui->b_find_cd, &QToolButton::clicked, this,
            [this] { KeyPad_(this, ui->b_find_cd, KeypadField::Code); });
}

TFrmTt_BarPrint::~TFrmTt_BarPrint() = default;

void TFrmTt_BarPrint::FormShow() {
    ui->L_title->setText(shared().ScreenTitle);
    ClearEdits();
    ShowCount();
    ui->e_find_cd->setFocus();
}

void TFrmTt_BarPrint::focusCode() {
    ui->e_find_cd->setFocus();
    ui->e_find_cd->selectAll();
}

void TFrmTt_BarPrint::b_queryClick() {
    const QString code = ui->e_find_cd->text();
    // Shorter codes, e.g. three digits, are ignored and LookedUpCode stays as it was.
    if (code.size() < 4)
        return;
    ClearEdits();
    // Remembered before the lookup's result is known; b_saveClick compares only the code.
    LookedUpCode = code;
    if (const std::optional<ItemWithPromotion> found = LookUpItemWithPromotion(terminal(), code))
        ShowItemWithPromotion(AllItemEdits(*ui), *found);
    // "저장" saves this item, or the next scan replaces the code.
    focusCode();
}

void TFrmTt_BarPrint::b_saveClick() {
    // Only the item looked up is recorded: an emptied or retyped code names no item shown.
    if (LookedUpCode.isEmpty() || LookedUpCode != ui->e_find_cd->text()) {
        if (ShowMsg(QStringLiteral("먼저 상품을 검색하세요.."), false))
            ui->e_find_cd->setFocus();
        return;
    }
    // On a failed write both the code field and LookedUpCode stay, so the save can be tried again.
    if (!RecordBarPrint(database(), LookedUpCode)) {
        ShowMsg(QStringLiteral("저장할 수 없습니다."), false);
        return;
    }
    ShowCount();
    ui->e_find_cd->clear();
    // Clearing it means a second save of the same item needs a new lookup first.
    LookedUpCode.clear();
    ui->e_find_cd->setFocus();
}

void TFrmTt_BarPrint::b_deleteClick() {
    ClearEdits();
    ui->e_find_cd->clear();
    LookedUpCode.clear();
    ui->e_find_cd->setFocus();
}

void TFrmTt_BarPrint::b_find_dataClick() {
    shared().ScreenTitle = QStringLiteral("바코드 출력 조회");
    // The list can delete requests, so the count is read again afterwards.
    OpenForm<TFrmTt_BarPrint_view>(terminal(), QStringLiteral("FrmTt_BarPrint_view"));
    ShowCount();
    ui->e_find_cd->setFocus();
}

void TFrmTt_BarPrint::b_closeClick() {
    // False tells the opener the screen was closed without a confirmation.
    shared().DialogConfirmed = false;
    reject();
}

void TFrmTt_BarPrint::ClearEdits() {
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (TagOf(edit) != TagKept)
            edit->clear();
}

void TFrmTt_BarPrint::ShowCount() {
    ui->L_Cnt->clear();
    // Passes an empty search text; the label stays empty if the count query fails.
    if (const std::optional<qint64> count = CountBarPrints(database(), {}))
        ui->L_Cnt->setText(QStringLiteral("건수:") + NumToStr(Fixed::fromWhole(*count)));
}

} // namespace mvpda
