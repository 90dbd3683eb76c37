/*
 * Runs the entry screen for work recorded from other firms' barcodes, and the ExKind it is given
 * picks the table, whether rows carry the chosen customer, and the texts. SetUpEntry stores the
 * controls and wires their clicks, then FormShow fills the screen. Each Enter in the scan field
 * goes through the ScanQueue to b_queryClick, which sorts the scan by its length. A traceability
 * number waits in LastIdNo for the next product scan. recordProduct rejects a duplicate key, saves
 * the row and keeps its key in LastSaved, so the cancel button can delete it again.
 */
#include "exentryform.h"

#include "core/fixed.h"
#include "core/text.h"
#include "meat/base/gs1.h"
#include "meat/frmfindcust.h"
#include "shell/alarm.h"
#include "shell/dialogs.h"
#include "shell/frmcalander.h"
#include "shell/scanfield.h"
#include "shell/screens.h"
#include "terminal/terminal.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace mvpda {

using namespace Qt::StringLiterals;

namespace {

const QString CannotSave = u"저장할 수 없습니다."_s;
const QString ChooseCustomerFirst = u"먼저 회원을 선택하세요."_s;

} // namespace

TExEntryForm::TExEntryForm(Terminal& terminal, const ExKind& kind, QWidget* parent)
    : TForm(terminal, parent), kind_(kind) {}

void TExEntryForm::SetUpEntry(const Controls& controls) {
    c_ = controls;
    // b_query stays hidden but is still connected below; Enter in the scan field reaches it
    // through runScans.
    c_.b_query->hide();
    CloseOnEscape([this] { b_closeClick(); });
    SearchOnEnter(c_.e_find_cd, [this] { runScans(); });
    // Any null button is skipped, as b_cust_nm is on screens whose rows have no customer; the
    // three storage radios share one handler.
    const std::pair<QAbstractButton*, void (TExEntryForm::*)()> handlers[] = {
        {c_.b_cust_nm, &TExEntryForm::b_cust_nmClick},
        {c_.r_cod, &TExEntryForm::r_codClick},
        {c_.r_ice, &TExEntryForm::r_codClick},
        {c_.r_jin, &TExEntryForm::r_codClick},
        {c_.b_query, &TExEntryForm::b_queryClick},
        {c_.b_clear, &TExEntryForm::b_clearClick},
        {c_.b_cancel, &TExEntryForm::b_cancelClick},
        {c_.b_find_data, &TExEntryForm::b_find_dataClick},
        {c_.b_DataSend, &TExEntryForm::b_DataSendClick},
        {c_.b_close, &TExEntryForm::b_closeClick},
    };
    for (const auto& [button, handler] : handlers)
        if (button)
            connect(button, &QAbstractButton::clicked, this, handler);
}

void TExEntryForm::FormShow() {
    showCustomer();
    c_.b_work_dt->setText(shared().Today);
    c_.Label1->setText(u"개체번호 또는 %1 바코드를\n\n스캐닝 하십시요."_s.arg(kind_.work));
    c_.L_msg->setStyleSheet(u"background-color: white;"_s);
    c_.L_msg->resize(c_.s_cnt->width() - 10, c_.L_msg->height());
    showMessage(u"%1 바코드를 스캐닝하세요"_s.arg(kind_.work));
    ClearEdits();
    // Cleared on each show, so cancel cannot delete a row saved during an earlier visit, while the
    // held traceability number is kept and shown.
    LastSaved.reset();
    c_.e_id_no->setText(LastIdNo);
    // The radio whose objectName equals the stored ice_nm setting is checked; r_codClick writes
    // that same name back.
    for (QRadioButton* radio : {c_.r_cod, c_.r_ice, c_.r_jin})
        if (radio->objectName() == settings().ice_nm)
            radio->setChecked(true);
    ShowCount();
    c_.e_find_cd->setFocus();
}

bool TExEntryForm::FormKeyDown(QKeyEvent* event) {
    // While the queue is handling a scan, keys go to it, so codes typed meanwhile are handled
    // afterwards instead of mixing into the field.
    if (scans_.running())
        return scans_.hold(event);
    if (c_.e_find_cd->hasFocus() && TypeGroupSeparator(c_.e_find_cd, event))
        return true;
    return TForm::FormKeyDown(event);
}

void TExEntryForm::runScans() {
    scans_.run(
        c_.e_find_cd, [this] { b_queryClick(); }, [this] { b_closeClick(); });
}

QString TExEntryForm::customerCode() const {
    // Kinds without per-customer rows store NoCustomerCode, so their keys never depend on the
    // chosen customer.
    return kind_.perCustomer ? settings().cust_cd : QString::fromLatin1(NoCustomerCode);
}

ExWorkKey TExEntryForm::keyOf(const QString& prodNo) const {
    // The key takes the shared work date, so the date picked in ChooseDate decides which day's
    // rows a scan is checked against.
    return {shared().Today, customerCode(), prodNo};
}

void TExEntryForm::showCustomer() {
    if (c_.b_cust_nm)
        c_.b_cust_nm->setText(settings().cust_cd.isEmpty() ? u"거래처 미선택"_s
                                                           : settings().cust_nm);
}

void TExEntryForm::showMessage(const QString& text) {
    c_.L_msg->setText(text);
}

void TExEntryForm::ClearEdits() {
    c_.e_find_cd->clear();
}

void TExEntryForm::ShowCount() {
    c_.L_SaleCnt->clear();
    Database& db = database();
    // Per-customer kinds count only the chosen customer's rows and other kinds count the whole
    // table; a failed query leaves the label empty.
    const std::optional<qint64> count =
        kind_.perCustomer ? CustomerExWorkCount(db, kind_.table, settings().cust_cd)
                          : ExWorkCount(db, kind_.table);
    if (count)
        c_.L_SaleCnt->setText((NumToStr(Fixed::fromWhole(*count)) + u" 건"_s).rightJustified(10));
}

void TExEntryForm::b_queryClick() {
    const QString scan = c_.e_find_cd->text();
    if (scan.isEmpty())
        return;
    // The field is emptied before the scan is handled, whatever the outcome, so the next scan
    // starts clean.
    ClearEdits();
    // Only the scan's length is looked at, under the kind's rule; a Dropped scan is discarded
    // without any message.
    switch (kind_.scans.classify(scan.size())) {
    case ExScanRule::Scan::TraceabilityNo:
        // The number is only held here; it becomes part of a row when the next product is
        // recorded.
        LastIdNo = scan;
        c_.e_id_no->setText(LastIdNo);
        return;
    case ExScanRule::Scan::Product:
        recordProduct(scan);
        return;
    case ExScanRule::Scan::Dropped:
        return;
    }
}

// A row that was not saved leaves the traceability number for the product's next scan.
void TExEntryForm::recordProduct(const QString& scan) {
    c_.e_find_cd->setFocus();
    // A row without its customer could not be listed, counted or sent to anyone.
    if (kind_.perCustomer && settings().cust_cd.isEmpty()) {
        showMessage(ChooseCustomerFirst);
        ShowMsg(ChooseCustomerFirst, false);
        c_.e_find_cd->setFocus();
        return;
    }
    const ExWorkKey key = keyOf(scan);
    const std::optional<bool> recorded = ExWorkExists(database(), kind_.table, key);
    // A failed lookup stops without saving, and LastIdNo stays for the retry.
    if (!recorded) {
        ShowMsg(u"자료를 읽을 수 없습니다."_s, false);
        return;
    }
    // A duplicate has the same date, customer and barcode; it is reported but not saved, and the
    // held number stays for the next scan.
    if (*recorded) {
        if (kind_.alarmOnDuplicate)
            PlayAlarm(terminal());
        shared().StatusText = u"이미 스캐닝된 전표입니다."_s;
        showMessage(shared().StatusText);
        return;
    }
    QString idNo = LastIdNo;
    QString said = u"바코드를 스캐닝 하세요.."_s;
    const Gs1Result gs1 = ReadGs1(scan);
    if (gs1.kind == Gs1Result::Kind::Label) {
        said = gs1.label.describe();
        const QString labelIdNo = gs1.label.traceabilityNo();
        // A scanned number wins over the label's own. The label's number is used only when none is
        // held and IsTraceabilityNo accepts it; otherwise the message reports the wrong length and
        // the row is saved without one.
        if (idNo.isEmpty() && IsTraceabilityNo(labelIdNo))
            idNo = labelIdNo;
        else if (idNo.isEmpty() && !labelIdNo.isEmpty())
            said = u"개체번호(251) 자리수 오류"_s;
    } else if (gs1.kind == Gs1Result::Kind::Malformed) {
        said = gs1.reason;
    }
    // The row takes the time of saving and the storage code of the stored ice_nm setting.
    const ExWorkRow row{key, idNo, TimeText(QDateTime::currentDateTime()),
                        StorageCode(settings().ice_nm)};
    if (!RecordExWork(database(), kind_.table, row)) {
        shared().StatusText = CannotSave;
        ShowMsg(CannotSave, false);
        c_.e_find_cd->setFocus();
        return;
    }
    // LastSaved and the held number change only after a successful save, so a failed save leaves
    // both as they were.
    LastSaved = key;
    ShowCount();
    LastIdNo.clear();
    c_.e_id_no->clear();
    showMessage(said);
}

void TExEntryForm::b_cust_nmClick() {
    shared().ScreenTitle = kind_.customerTitle;
    shared().DialogConfirmed = false;
    OpenForm<TFrmFindCust>(terminal(), u"FrmFindCust"_s,
                           [](TFrmFindCust& lookup) { lookup.SetChoosing(true); });
    // The lookup reports a choice through DialogConfirmed, reset just before, and the screen is
    // refreshed only then.
    if (shared().DialogConfirmed) {
        ClearEdits();
        showCustomer();
        ShowCount();
    }
    FocusForNextScan(c_.e_find_cd);
}

void TExEntryForm::ChooseDate() {
    shared().ScreenTitle = kind_.dateTitle;
    shared().DialogConfirmed = false;
    OpenForm<TFrmCalander>(terminal(), u"FrmCalander"_s);
    // Only a confirmed date refreshes the date button and the count.
    if (shared().DialogConfirmed) {
        ClearEdits();
        c_.b_work_dt->setText(shared().Today);
        ShowCount();
    }
    FocusForNextScan(c_.e_find_cd);
}

void TExEntryForm::r_codClick() {
    for (QRadioButton* radio : {c_.r_cod, c_.r_ice, c_.r_jin}) {
        if (!radio->isChecked())
            continue;
        // Only the checked radio is written, and settings are reloaded afterwards, so the next
        // row's storage code comes from what is stored.
        if (!terminal().WriteSetting(u"ice_nm"_s, radio->objectName()))
            ShowMsg(u"설정을 저장할 수 없습니다."_s, false);
        terminal().LoadSettings();
    }
    FocusForNextScan(c_.e_find_cd);
}

void TExEntryForm::b_clearClick() {
    LastIdNo.clear();
    c_.e_id_no->clear();
    FocusForNextScan(c_.e_find_cd);
}

void TExEntryForm::b_cancelClick() {
    // Deletes the row saved last under its own key, even if the date or customer has changed
    // since; LastSaved is not cleared, so a second press tries the same key again.
    if (LastSaved) {
        if (DeleteExWork(database(), kind_.table, *LastSaved))
            ShowCount();
        else
            ShowMsg(CannotSave, false);
    }
    FocusForNextScan(c_.e_find_cd);
}

void TExEntryForm::b_find_dataClick() {
    shared().ScreenTitle = kind_.listTitle;
    OpenScreen(terminal(), kind_.listScreen);
    // The list screen may have changed the date or customer, so both are shown again with the
    // count.
    c_.b_work_dt->setText(shared().Today);
    showCustomer();
    ShowCount();
    FocusForNextScan(c_.e_find_cd);
}

void TExEntryForm::b_DataSendClick() {
    // What the field held is no scan; afterwards it holds what the scanner typed meanwhile.
    c_.e_find_cd->clear();
    // SendRecordedWork runs while scans typed meanwhile are queued; afterwards they go to
    // b_queryClick, and a close asked for during the send goes to b_closeClick.
    scans_.holdDuring(
        c_.e_find_cd, [this] { SendRecordedWork(terminal(), kind_.sending()); },
        [this] { b_queryClick(); }, [this] { b_closeClick(); });
    c_.e_find_cd->setFocus();
}

void TExEntryForm::b_closeClick() {
    // A close during scan handling is put off until the queue has finished, so queued scans are
    // not dropped.
    if (scans_.running()) {
        scans_.closeAfterwards();
        return;
    }
    close();
}

} // namespace mvpda
