/*
 * Runs shipment entry. Each scan in the search field goes through runScans and scans_, so codes
 * the scanner types while one is being handled wait their turn. b_queryClick checks the length,
 * asks whether the slip is already recorded for today's date and the current customer, and decodes
 * it with ReadSlip. It can also confirm the slip on the server, then fills in names from the
 * masters and calls b_saveClick, which writes the co_sale row only when it is not there yet.
 * slipInfo carries the decoded slip from the query through showSlip to the save. LastProdNo keeps
 * the last scan that passed the checks, for the cancel button. Sending and closing also go through
 * scans_, so neither cuts off a running scan.
 */
#include "frmsale.h"

#include "ui_frmsale.h"

#include "core/text.h"
#include "meat/base/slip.h"
#include "meat/base/slipanswer.h"
#include "meat/frmfindcust.h"
#include "shell/alarm.h"
#include "shell/dialogs.h"
#include "shell/frmcalander.h"
#include "shell/scanfield.h"
#include "shell/screens.h"
#include "shell/worksend.h"
#include "terminal/terminal.h"

#include <QDateTime>
#include <QKeyEvent>

namespace mvpda {

namespace {

// Shown on the customer button whenever settings().cust_cd is empty.
const QString NoCustomer = QStringLiteral("회원 미선택");

} // namespace

TFrmSale::TFrmSale(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmSale>()) {
    ui->setupUi(this);
    // Query and save are hidden because every scan runs both itself.
    ui->b_query->hide();
    ui->b_save->hide();
    // Escape goes through b_closeClick, so a close during a running scan is deferred like the
    // close button.
    CloseOnEscape([this] { b_closeClick(); });
    // Enter starts the scan queue rather than the query directly, so later codes are kept in
    // order.
    SearchOnEnter(ui->e_find_cd, [this] { runScans(); });
    connect(ui->b_query, &QToolButton::clicked, this, &TFrmSale::b_queryClick);
    connect(ui->b_save, &QToolButton::clicked, this, &TFrmSale::b_saveClick);
    connect(ui->b_cust_nm, &QToolButton::clicked, this, &TFrmSale::b_cust_nmClick);
    connect(ui->b_sale_dt, &QToolButton::clicked, this, &TFrmSale::b_sale_dtClick);
    connect(ui->b_find_data, &QToolButton::clicked, this, &TFrmSale::b_find_dataClick);
    connect(ui->b_cancel, &QToolButton::clicked, this, &TFrmSale::b_cancelClick);
    connect(ui->b_DataSend, &QToolButton::clicked, this, &TFrmSale::b_DataSendClick);
    connect(ui->c_ServerChk, &QCheckBox::clicked, this, &TFrmSale::c_ServerChkChange);
    connect(ui->b_close, &QToolButton::clicked, this, &TFrmSale::b_closeClick);
}

TFrmSale::~TFrmSale() = default;

void TFrmSale::FormShow() {
    ui->b_cust_nm->setText(settings().cust_cd.isEmpty() ? NoCustomer : settings().cust_nm);
    ui->b_sale_dt->setText(shared().Today);
    // The checkbox starts from the stored setting; c_ServerChkChange writes it back.
    ui->c_ServerChk->setChecked(settings().sale_server_chk);
    for (QLabel* label : {ui->L_msg, ui->L_server, ui->L_box_cnt, ui->L_item})
        label->clear();
    showMessage(QStringLiteral("생산전표를 스캐닝 하십시요.."));
    ClearEdits();
    ShowCount();
    ui->e_find_cd->setFocus();
}

bool TFrmSale::FormKeyDown(QKeyEvent* event) {
    // While a scan runs, keys go to scans_, which keeps them for the scans that follow instead of
    // letting them reach the form.
    if (scans_.running())
        return scans_.hold(event);
    return TForm::FormKeyDown(event);
}

void TFrmSale::runScans() {
    scans_.run(
        ui->e_find_cd, [this] { b_queryClick(); }, [this] { b_closeClick(); });
}

ShipmentKey TFrmSale::keyOf(const QString& prodNo) const {
    // A shipment is keyed by work date, customer and slip, so the same slip for another customer
    // or date counts as new.
    return {shared().Today, settings().cust_cd, prodNo};
}

void TFrmSale::showMessage(const QString& text) {
    ui->L_msg->setText(text);
}

void TFrmSale::showServer(bool known) {
    ui->L_server->setStyleSheet(known ? QStringLiteral("color: black;")
                                      : QStringLiteral("color: red;"));
    ui->L_server->setText(QStringLiteral("서버 : ") +
                          (known ? QStringLiteral("OK") : QStringLiteral("NO")));
}

void TFrmSale::ClearEdits() {
    // Every QLineEdit of the form is cleared, the scan field e_find_cd included.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->clear();
}

void TFrmSale::ShowCount() {
    ui->L_SaleCnt->clear();
    // The count is by customer only, across all work dates.
    const std::optional<qint64> count = CustomerShipmentCount(database(), settings().cust_cd);
    if (count)
        ui->L_SaleCnt->setText(
            (NumToStr(Fixed::fromWhole(*count)) + QStringLiteral(" 건")).rightJustified(10));
}

void TFrmSale::b_queryClick() {
    // The scan is read before ClearEdits empties this field along with the others.
    const QString scan = ui->e_find_cd->text();
    if (scan.size() < 4) { // stray keys: kept, for the next scan to replace
        FocusForNextScan(ui->e_find_cd);
        return;
    }
    for (QLabel* label : {ui->L_server, ui->L_msg, ui->L_box_cnt, ui->L_item})
        label->clear();
    ClearEdits();
    // The slip is reset, so a scan rejected below leaves nothing of the previous slip to save.
    slipInfo = SlipInfo();
    // A scan of 4 to 12 characters stops here. LastProdNo still names the previous slip, so cancel
    // would still remove that one.
    if (scan.size() < 13) {
        showMessage(QStringLiteral("생산전표 자리수는 13자리 이상임"));
        return;
    }
    Database& db = database();
    const std::optional<bool> scanned = ShipmentExists(db, keyOf(scan));
    // A failed lookup ends quietly, with the fields already cleared.
    if (!scanned)
        return;
    // An already-recorded slip still goes on to decoding and display; b_saveClick then finds it
    // and writes nothing.
    if (*scanned) {
        PlayAlarm(terminal());
        showMessage(QStringLiteral("기존에 스캐닝한 전표입니다"));
    } else {
        showMessage(QStringLiteral("신규전표입니다."));
    }
    // This is set for rescanned slips too, so cancel after a rescan deletes that recorded row.
    LastProdNo = scan;
    slipInfo.prod_no = scan;

    const SlipReading reading = ReadSlip(scan);
    // An unreadable slip is shown raw and not saved, yet LastProdNo already names it.
    if (reading.status == SlipReading::Status::Unreadable) {
        ui->e_id_no->setText(scan);
        PlayAlarm(terminal());
        showMessage(QStringLiteral("생산전표를 읽을 수 없습니다."));
        return;
    }
    // Scans of another length are checked and looked up as slips too; only a 24-character
    // slip of a bad date or kind is taken as another firm's barcode at once.
    const bool recognised =
        scan.size() != SlipLength || reading.status == SlipReading::Status::Decoded;
    // For an unrecognised 24-character slip, the server check and the name lookup are skipped.
    // big_nm stays empty from the reset, so showSlip marks it as another firm's barcode, and it is
    // saved with what was decoded.
    slipInfo.item_cd = reading.itemCd;
    slipInfo.part_cd = reading.partCd;
    slipInfo.big_cd = reading.bigCd;
    slipInfo.yuk_cd = reading.yukCd;
    slipInfo.sale_wt = reading.weightKg;

    // The server is asked only while the box is ticked. A slip the server does not know stops
    // before saving.
    if (recognised && ui->c_ServerChk->isChecked()) {
        const bool known = CheckSlipOnServer(scan);
        showServer(known);
        if (!known) {
            showMessage(QStringLiteral("서버에 없는 생산전표입니다."));
            PlayAlarm(terminal());
            return;
        }
    }
    if (recognised && !LookUpSlipNames(db, reading.kind, slipInfo))
        return;
    showSlip();
    // Each accepted scan is saved at once.
    b_saveClick();
}

void TFrmSale::showSlip() {
    ui->e_id_no->setText(slipInfo.prod_no);
    ui->e_id_no->setCursorPosition(0); // a slip is wider than the field: show where it starts
    ui->e_big->setText(slipInfo.big_nm.isEmpty()
                           ? QStringLiteral("타사 바코드")
                           : slipInfo.big_nm + QStringLiteral(" / ") + slipInfo.yuk_nm);
    ui->e_part->setText(slipInfo.part_nm);
    ui->e_item_cd->setText(slipInfo.item_cd);
    ui->e_item_nm->setText(slipInfo.item_nm);
    ui->e_sale_wt->setText(FormatNum(QStringLiteral("6"), slipInfo.sale_wt.toDouble(), 6));
}

bool TFrmSale::CheckSlipOnServer(const QString& prodNo) {
    // A failed request or an unreadable reply counts as unknown, and the screen shows it as NO.
    if (!link().RequestSlipCheck(prodNo))
        return false;
    const std::optional<SlipAnswer> answer = ParseSlipAnswer(link().ReplyText());
    if (!answer)
        return false;
    // The server's item fills in only what the slip itself did not give.
    if (slipInfo.item_cd.isEmpty()) {
        slipInfo.item_cd = answer->itemCd;
        slipInfo.item_nm = answer->itemNm;
    }
    ui->L_item->setText(answer->itemCd + QLatin1Char(' ') + answer->itemNm +
                        QStringLiteral(" ID:") + answer->idNo);
    // Zero boxes rejects the slip after its item line is shown. More than one shows the box count,
    // and exactly one shows nothing.
    if (answer->boxes < 1)
        return false;
    if (answer->boxes > 1)
        ui->L_box_cnt->setText(QStringLiteral("BOX %1입").arg(answer->boxes));
    return true;
}

void TFrmSale::b_saveClick() {
    // Nothing is saved until a customer is chosen through b_cust_nmClick.
    if (settings().cust_cd.isEmpty()) {
        if (ShowMsg(QStringLiteral("먼저 회원을 선택하세요."), false))
            ui->e_find_cd->setFocus();
        return;
    }
    Database& db = database();
    const ShipmentKey key = keyOf(slipInfo.prod_no);
    const std::optional<bool> scanned = ShipmentExists(db, key);
    // A failed lookup or an existing row writes nothing and refreshes nothing.
    if (!scanned || *scanned)
        return;
    if (!RecordShipment(db, key, slipInfo, TimeText(QDateTime::currentDateTime()))) {
        // If the failure message is not confirmed, the method leaves here. Otherwise it goes on to
        // refresh the count and clear the field.
        if (!ShowMsg(QStringLiteral("저장할 수 없습니다."), false))
            return;
        ui->e_find_cd->setFocus();
    }
    ShowCount();
    ui->e_find_cd->clear();
    ui->e_find_cd->setFocus();
}

void TFrmSale::b_cust_nmClick() {
    shared().ScreenTitle = QStringLiteral("출고업무 > 회원 선택");
    // The flag is reset so that only a choice made in the lookup (StoreChoice sets it) updates the
    // button.
    shared().DialogConfirmed = false;
    OpenForm<TFrmFindCust>(terminal(), QStringLiteral("FrmFindCust"),
                           [](TFrmFindCust& form) { form.SetChoosing(true); });
    if (shared().DialogConfirmed) {
        ui->b_cust_nm->setText(settings().cust_nm);
        ShowCount();
    }
    FocusForNextScan(ui->e_find_cd);
}

void TFrmSale::b_sale_dtClick() {
    shared().ScreenTitle = QStringLiteral("출고업무 > 출고일 선택");
    shared().DialogConfirmed = false;
    OpenForm<TFrmCalander>(terminal(), QStringLiteral("FrmCalander"));
    if (shared().DialogConfirmed)
        ui->b_sale_dt->setText(shared().Today);
    FocusForNextScan(ui->e_find_cd);
}

void TFrmSale::b_find_dataClick() {
    shared().ScreenTitle = QStringLiteral("출고업무 > 출고내역 조회");
    // The list screen may change the date, the customer or the records, so all three are shown
    // again afterwards without checking DialogConfirmed.
    OpenScreen(terminal(), QStringLiteral("FrmDs_sale_tt"));
    ui->b_sale_dt->setText(shared().Today);
    ui->b_cust_nm->setText(settings().cust_cd.isEmpty() ? NoCustomer : settings().cust_nm);
    ShowCount();
    FocusForNextScan(ui->e_find_cd);
}

void TFrmSale::b_cancelClick() {
    // The key uses the current customer and date, so after either changes, the cancel addresses a
    // different row than the one scanned.
    if (!LastProdNo.isEmpty()) {
        if (DeleteShipment(database(), keyOf(LastProdNo)))
            ShowCount();
        else
            ShowMsg(QStringLiteral("저장할 수 없습니다."), false);
    }
    FocusForNextScan(ui->e_find_cd);
}

void TFrmSale::b_DataSendClick() {
    const WorkSending sending{.table = QStringLiteral("co_sale"),
                              .notConnected = QStringLiteral("서버 연결되지 않음"),
                              .nothingToSend = QStringLiteral("전송할 건수 = 0"),
                              .sending = QStringLiteral("판매 Data 전송중..  "),
                              .result = CountedResult(QStringLiteral("판매"))};
    // What the field held is no scan; afterwards it holds what the scanner typed meanwhile.
    ui->e_find_cd->clear();
    scans_.holdDuring(
        ui->e_find_cd, [&] { SendRecordedWork(terminal(), sending); }, [this] { b_queryClick(); },
        [this] { b_closeClick(); });
    ui->e_find_cd->setFocus();
}

void TFrmSale::c_ServerChkChange() {
    // The check box state is stored as a flag. A failed write is reported, yet the settings are
    // reloaded either way.
    if (!terminal().WriteSetting(QStringLiteral("sale_server_chk"),
                                 BoolToFlag(ui->c_ServerChk->isChecked())))
        ShowMsg(QStringLiteral("설정을 저장할 수 없습니다."), false);
    // Reloading makes settings().sale_server_chk match the file for the next FormShow.
    terminal().LoadSettings();
    FocusForNextScan(ui->e_find_cd);
}

void TFrmSale::b_closeClick() {
    // A close during a running scan is handed to scans_ instead of closing now.
    if (scans_.running()) {
        scans_.closeAfterwards();
        return;
    }
    close();
}

} // namespace mvpda
