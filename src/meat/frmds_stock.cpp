/*
 * Decodes each scanned production label, looks up its names in the masters and shows them. With
 * auto-save ticked, it records the label as counted for the date on the date button, along with
 * the typed warehouse location. A ScanQueue holds keys typed during a scan's delay, a message box
 * or a send, and replays them as scans afterwards; it also takes over closing while it runs. The
 * last saved label is remembered so that cancel can remove it.
 */
#include "frmds_stock.h"

#include "ui_frmds_stock.h"

#include "core/fixed.h"
#include "core/text.h"
#include "core/wait.h"
#include "meat/base/carcassstock.h"
#include "meat/base/slip.h"
#include "shell/alarm.h"
#include "shell/dialogs.h"
#include "shell/forms.h"
#include "shell/frmcalander.h"
#include "shell/scanfield.h"
#include "shell/screens.h"
#include "terminal/terminal.h"

#include <QDateTime>
#include <QKeyEvent>

namespace mvpda {

namespace {

const QString Prompt = QStringLiteral("재고조사? 생산라벨(24행)을 스캐닝하세요.");
const QString CannotSave = QStringLiteral("저장할 수 없습니다.");
const QString CannotRead = QStringLiteral("자료를 읽을 수 없습니다.");

} // namespace

TFrmDs_Stock::TFrmDs_Stock(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmDs_Stock>()) {
    ui->setupUi(this);
    // These buttons stay hidden: Enter in the scan field runs the query, and saving runs from the
    // query when auto-save is ticked.
    for (QToolButton* hidden : {ui->b_query, ui->b_save, ui->b_clear})
        hidden->hide();
    CloseOnEscape([this] { closeWithoutSaving(); });
    // Each Enter in the scan field is handled inside the queue, so codes that arrive meanwhile
    // wait their turn.
    SearchOnEnter(ui->e_find_cd, [this] { holdScansDuring([this] { b_queryClick(); }); });
    const std::pair<QToolButton*, void (TFrmDs_Stock::*)()> handlers[] = {
        {ui->b_query, &TFrmDs_Stock::b_queryClick},
        {ui->b_save, &TFrmDs_Stock::b_saveClick},
        {ui->b_sale_dt, &TFrmDs_Stock::b_sale_dtClick},
        {ui->b_cancel, &TFrmDs_Stock::b_cancelClick},
        {ui->b_find_data, &TFrmDs_Stock::b_find_dataClick},
        {ui->b_DataSend, &TFrmDs_Stock::b_DataSendClick},
        {ui->b_close, &TFrmDs_Stock::b_closeClick},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QToolButton::clicked, this, handler);
}

TFrmDs_Stock::~TFrmDs_Stock() = default;

WorkSending TFrmDs_Stock::Sending() {
    return {.table = QStringLiteral("co_stock"),
            .trailingFields = true,
            .nothingToSend = QString(), // an empty count ends without a word
            .sending = QStringLiteral("재고데이타 전송중..  "),
            .result = CountedResult(QStringLiteral("재고"))};
}

void TFrmDs_Stock::FormShow() {
    // The count date starts at Today on each show; the tick and the location come from the stored
    // settings.
    ui->b_sale_dt->setText(shared().Today);
    ui->CheckBox1->setChecked(settings().stock_auto_save);
    ui->e_changko->setText(settings().stock_changko);
    ui->L_msg->setStyleSheet(QStringLiteral("background-color: white;"));
    ui->L_msg->resize(ui->s_cnt->width() - 10, ui->L_msg->height());
    ui->L_msg->setText(Prompt);
    ClearEdits();
    // On a fresh show no label counts as last saved, so cancel removes nothing until a save.
    LastProdNo.clear();
    LastStDt.clear();
    ShowCount();
    ui->e_find_cd->setFocus();
}

bool TFrmDs_Stock::FormKeyDown(QKeyEvent* event) {
    // While queued work runs, every key is handed to the queue.
    if (scans_.running())
        return scans_.hold(event);
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && ui->e_changko->hasFocus()) {
        FocusForNextScan(ui->e_find_cd); // the location is typed: back to scanning
        return true;
    }
    return TForm::FormKeyDown(event);
}

// The scanner keeps typing during a scan's delay and message boxes and during a send; what it
// types then is handled afterwards as scans, in order.
void TFrmDs_Stock::holdScansDuring(const std::function<void()>& work) {
    scans_.holdDuring(
        ui->e_find_cd, work, [this] { b_queryClick(); }, [this] { closeWithoutSaving(); });
}

QString TFrmDs_Stock::countDate() const {
    return ui->b_sale_dt->text();
}

void TFrmDs_Stock::ClearEdits() {
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (TagOf(edit) != TagOwnFont) // the warehouse location stays
            edit->clear();
}

// The count covers every recorded label and is right-aligned in ten characters; a failed query
// leaves the label empty.
void TFrmDs_Stock::ShowCount() {
    ui->L_SaleCnt->clear();
    if (const std::optional<qint64> count = CarcassLabelCount(database()))
        ui->L_SaleCnt->setText(
            (NumToStr(Fixed::fromWhole(*count)) + QStringLiteral(" 건")).rightJustified(10));
}

void TFrmDs_Stock::refuseScan(const QString& text) {
    ui->L_msg->setText(text);
    PlayAlarm(terminal());
}

void TFrmDs_Stock::b_queryClick() {
    const QString scan = ui->e_find_cd->text();
    if (scan.isEmpty())
        return;
    // The field, the shown values and slipInfo are emptied before decoding, so a refused scan
    // never leaves an earlier label ready to save.
    ui->e_find_cd->clear();
    ClearEdits();
    slipInfo = SlipInfo();
    // A code of the wrong length is refused without decoding, and the prompt is repeated.
    if (scan.size() != SlipLength) {
        refuseScan(Prompt);
        return;
    }
    const SlipReading reading = ReadSlip(scan, SlipCheck::EveryLabel);
    if (reading.status != SlipReading::Status::Decoded) {
        // An undecodable label is still shown in its field, from its start, for the user to read.
        ui->e_prod_no->setText(scan);
        ui->e_prod_no->setCursorPosition(0);
        refuseScan(QStringLiteral("생산라벨을 읽을 수 없습니다."));
        return;
    }
    slipInfo.item_cd = reading.itemCd;
    slipInfo.part_cd = reading.partCd;
    slipInfo.big_cd = reading.bigCd;
    slipInfo.yuk_cd = reading.yukCd;
    if (!LookUpSlipNames(database(), reading.kind, slipInfo)) {
        refuseScan(CannotRead);
        // slipInfo is reset so that codes half-filled by the failed lookup cannot be saved.
        slipInfo = SlipInfo();
        return;
    }
    slipInfo.sale_wt = reading.weightKg;
    slipInfo.prod_no = scan;
    showSlip();
    ui->L_msg->setText(QStringLiteral("데이타 검색 완료!!"));
    // When the box is unticked the label is only shown; the save button is hidden, so nothing
    // records it.
    if (!ui->CheckBox1->isChecked())
        return;
    Delay(100);
    b_saveClick();
}

void TFrmDs_Stock::showSlip() {
    ui->e_big->setText(slipInfo.big_nm + QStringLiteral(" / ") + slipInfo.yuk_nm);
    ui->e_part->setText(slipInfo.part_nm);
    ui->e_prod_no->setText(slipInfo.prod_no);
    ui->e_prod_no->setCursorPosition(0); // a label is wider than the field: show where it starts
    ui->e_item_cd->setText(slipInfo.item_cd);
    ui->e_item_nm->setText(slipInfo.item_nm);
    ui->e_sale_wt->setText(FormatNum(QStringLiteral("6"), slipInfo.sale_wt.toDouble(), 6));
}

void TFrmDs_Stock::b_saveClick() {
    // A label is keyed by count date and label text, so the same label can be counted once per
    // date.
    const CarcassLabelKey key{countDate(), slipInfo.prod_no};
    const std::optional<bool> counted = CarcassLabelCounted(database(), key);
    if (!counted) {
        refuseScan(CannotRead);
        return;
    }
    // A label already counted for that date is reported without the alarm and is not recorded
    // again.
    if (*counted) {
        shared().StatusText = QStringLiteral("이미 스캐닝된 전표입니다.");
        ui->L_msg->setText(shared().StatusText);
        return;
    }
    // When nothing was decoded there is no label text, so nothing is recorded.
    if (key.prodNo.isEmpty())
        return;
    if (!RecordCarcassLabel(database(), key, ui->e_changko->text(),
                            TimeText(QDateTime::currentDateTime()))) {
        // The label is not counted: it stays shown and can be scanned again.
        shared().StatusText = CannotSave;
        ShowMsg(CannotSave, false);
        ui->L_msg->setText(CannotSave);
        ui->e_find_cd->setFocus();
        return;
    }
    ShowCount();
    // The saved label is remembered for cancel together with its date, which may differ from a
    // date chosen later.
    LastProdNo = key.prodNo;
    LastStDt = key.stDt;
    ui->e_find_cd->clear();
    slipInfo = SlipInfo();
    ui->e_find_cd->setFocus();
    ui->L_msg->setText(QStringLiteral("바코드를 스캐닝 하세요.."));
}

void TFrmDs_Stock::b_sale_dtClick() {
    shared().ScreenTitle = QStringLiteral("재고업무 > 재고일자 선택");
    shared().DialogConfirmed = false;
    OpenForm<TFrmCalander>(terminal(), QStringLiteral("FrmCalander"));
    // The date button takes the shared Today only when the calendar confirmed a choice.
    if (shared().DialogConfirmed)
        ui->b_sale_dt->setText(shared().Today);
    FocusForNextScan(ui->e_find_cd);
}

void TFrmDs_Stock::b_cancelClick() {
    // Only the last saved label is removed, under the date it was saved with; before any save,
    // cancel only refocuses the scan field.
    if (!LastProdNo.isEmpty()) {
        if (DeleteCarcassLabel(database(), {LastStDt, LastProdNo}))
            ShowCount();
        else
            ShowMsg(CannotSave, false);
    }
    FocusForNextScan(ui->e_find_cd);
}

void TFrmDs_Stock::b_find_dataClick() {
    shared().ScreenTitle = QStringLiteral("재고업무 > 재고내역 조회");
    OpenScreen(terminal(), QStringLiteral("FrmDs_Stock_view"));
    // The list may have deleted rows, so the count is read again on return.
    ShowCount();
    FocusForNextScan(ui->e_find_cd);
}

void TFrmDs_Stock::b_DataSendClick() {
    // What the field held is no scan; afterwards it holds what the scanner typed meanwhile.
    ui->e_find_cd->clear();
    holdScansDuring([this] { SendRecordedWork(terminal(), Sending()); });
    ui->e_find_cd->setFocus();
}

// "닫기" keeps the tick and the location for the next count; Escape does not.
void TFrmDs_Stock::b_closeClick() {
    // The && stops at the first failed write, so the location is not written when writing the tick
    // fails.
    const bool written =
        terminal().WriteSetting(QStringLiteral("stock_auto_save"),
                                BoolToFlag(ui->CheckBox1->isChecked())) &&
        terminal().WriteSetting(QStringLiteral("stock_changko"), ui->e_changko->text());
    // Settings are reloaded whether or not the writes succeeded.
    terminal().LoadSettings();
    if (!written)
        ShowMsg(QStringLiteral("설정을 저장할 수 없습니다."), false);
    closeWithoutSaving();
}

void TFrmDs_Stock::closeWithoutSaving() {
    // While queued work runs, closing is handed to the queue instead of happening now.
    if (scans_.running()) {
        scans_.closeAfterwards();
        return;
    }
    close();
}

} // namespace mvpda
