/*
 * Item master lookup. A code of at least four characters, entered by scan, keypad or Enter, clears
 * the other edits, runs LookUpItemWithPromotion and shows the result through the shared item-entry
 * helpers. The code edit carries tag 100, so ClearEdits keeps it. The web button hands the code to
 * the web price screen through shared state and, when that screen confirms, replays Enter in the
 * code field. Nothing is recorded; the label shows how many master items exist.
 */
#include "frmmm_items.h"

#include "ui_frmmm_items.h"

#include "core/fixed.h"
#include "shell/forms.h"
#include "shell/keypadlabel.h"
#include "shell/keys.h"
#include "shell/scanfield.h"
#include "shell/screens.h"
#include "store/base/itemmaster.h"
#include "store/itementry.h"
#include "terminal/terminal.h"

namespace mvpda {

namespace {
constexpr int TagKept = 100;   // the code survives ClearEdits
constexpr int PriceWidth = 16; // wider than the entry screens': the edits span the screen
// A shorter entry, e.g. three keypad digits, leaves the screen as it was.
constexpr int MinimumCodeLength = 4;
} // namespace

TFrmMm_items::TFrmMm_items(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmMm_items>()) {
    ui->setupUi(this);
    MarkScanField(ui->e_find_cd);
    CloseOnEscape([this] { b_closeClick(); });
    SearchOnEnter(ui->e_find_cd, [this] { b_queryClick(); });
    ui->b_save->hide(); // it records nothing
    // Pairs each button with its slot for the loop below; b_enter and b_enterKey both send a
    // synthetic Enter.
    const std::pair<QToolButton*, void (TFrmMm_items::*)()> handlers[] = {
        {ui->b_query, &TFrmMm_items::b_queryClick},    {ui->b_enter, &TFrmMm_items::b_enterClick},
        {ui->b_enterKey, &TFrmMm_items::b_enterClick}, {ui->b_web, &TFrmMm_items::b_webClick},
        {ui->b_delete, &TFrmMm_items::b_deleteClick},  {ui->b_close, &TFrmMm_items::b_closeClick},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QToolButton::clicked, this, handler);
    connect(ui->b_find_cd, &QToolButton::clicked, this,
            [this] { KeyPad_(this, ui->b_find_cd, KeypadField::Code); });
}

TFrmMm_items::~TFrmMm_items() = default;

void TFrmMm_items::FormShow() {
    // Laying the buttons on their frames enables them again.
    ui->b_find_data->setEnabled(false);
    ui->L_title->setText(shared().ScreenTitle);
    ClearEdits();
    ShowCount();
    ui->e_find_cd->setFocus();
}

// Selecting the whole code lets the next scan overwrite it instead of appending to it.
void TFrmMm_items::focusCode() {
    ui->e_find_cd->setFocus();
    ui->e_find_cd->selectAll();
}

void TFrmMm_items::b_queryClick() {
    const QString code = ui->e_find_cd->text();
    if (code.size() < MinimumCodeLength)
        return;
    ClearEdits();
    // When the lookup finds nothing or fails, the edits stay cleared. PriceWidth 16 sizes the
    // prices for the wide edits.
    if (const std::optional<ItemWithPromotion> found = LookUpItemWithPromotion(terminal(), code))
        ShowItemWithPromotion(AllItemEdits(*ui), *found, PriceWidth);
    // The next scan replaces the code.
    focusCode();
}

void TFrmMm_items::b_enterClick() {
    PressKey(VK_RETURN);
}

void TFrmMm_items::b_webClick() {
    // The web screen sets DialogConfirmed when a price is applied. Resetting it first keeps a true
    // left by an earlier dialog from causing a refresh.
    shared().ScreenTitle = QStringLiteral("매입가(웹)조회");
    shared().WebItemCode = ui->e_find_cd->text();
    shared().DialogConfirmed = false;
    if (!OpenMenuScreen(terminal(), QStringLiteral("FrmTt_web")) || !shared().DialogConfirmed)
        return;
    ui->e_find_cd->setFocus();
    // Replaying Enter in the code field runs the lookup again, so the prices just applied are
    // shown here.
    PressKeyIn(ui->e_find_cd, VK_RETURN);
}

void TFrmMm_items::b_deleteClick() {
    ClearEdits();
    ui->e_find_cd->clear();
    ui->e_find_cd->setFocus();
}

void TFrmMm_items::b_closeClick() {
    shared().DialogConfirmed = false;
    reject();
}

// Clears every line edit except the one tagged 100, the code.
void TFrmMm_items::ClearEdits() {
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (TagOf(edit) != TagKept)
            edit->clear();
}

void TFrmMm_items::ShowCount() {
    ui->L_Cnt->clear();
    // The label stays empty when the count query fails.
    if (const std::optional<qint64> count = CountMasterItems(database()))
        ui->L_Cnt->setText(QStringLiteral("전체 건수:") + NumToStr(Fixed::fromWhole(*count)));
}

} // namespace mvpda
