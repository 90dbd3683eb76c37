/*
 * Looks up a scanned or typed traceability number in the downloaded master and fills the shown
 * fields from the first match. Enter in the search field and the query button both run the lookup.
 * Every show clears all fields and puts the focus on the search field. Short texts and misses
 * leave only the search text, kept for the next scan to replace.
 */
#include "frmds_id_mst.h"

#include "ui_frmds_id_mst.h"

#include "core/sharedstate.h"
#include "meat/base/traceability.h"
#include "shell/scanfield.h"
#include "terminal/terminal.h"

namespace mvpda {

namespace {

// Shorter texts are stray keys, not traceability numbers.
constexpr int MinimumLength = 4;

} // namespace

TFrmDs_id_mst::TFrmDs_id_mst(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmDs_id_mst>()) {
    ui->setupUi(this);
    CloseOnEscape();
    SearchOnEnter(ui->e_find_cd, [this] { b_queryClick(); });
    connect(ui->b_query, &QToolButton::clicked, this, &TFrmDs_id_mst::b_queryClick);
    connect(ui->b_close, &QToolButton::clicked, this, &TFrmDs_id_mst::b_closeClick);
}

TFrmDs_id_mst::~TFrmDs_id_mst() = default;

void TFrmDs_id_mst::FormShow() {
    ui->L_title->setText(shared().ScreenTitle);
    clearEdits();
    ui->e_find_cd->setFocus();
}

void TFrmDs_id_mst::clearEdits() {
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->clear();
}

void TFrmDs_id_mst::b_queryClick() {
    const QString text = ui->e_find_cd->text();
    // A number not shown stays selected, so that the next scan replaces it.
    if (text.size() < MinimumLength) {
        FocusForNextScan(ui->e_find_cd);
        return;
    }
    // Every field is cleared before the lookup, so a failed search never leaves the previous
    // number's details beside the new text.
    clearEdits();
    const std::optional<QList<IdNumberInfo>> found = FindIdNumber(database(), text);
    if (!found || found->isEmpty()) {
        // clearEdits emptied the search field as well, so the searched text is put back for the
        // next scan to replace.
        ui->e_find_cd->setText(text);
        FocusForNextScan(ui->e_find_cd);
        return;
    }
    // Only the first match is shown, spread over seven fields.
    const IdNumberInfo& info = found->first();
    const std::pair<QLineEdit*, QString> shown[] = {
        {ui->e_id_no, info.id_no},        {ui->e_big, info.big_nm},
        {ui->e_yuk, info.yuk_nm},         {ui->e_sex_nm, info.sex_nm},
        {ui->e_grd, info.grd_cd},         {ui->e_dochuk_nm, info.dochuk_nm},
        {ui->e_dochuk_dt, info.dochuk_dt}};
    for (const auto& [edit, value] : shown) {
        edit->setText(value);
        // Moving the cursor to 0 shows the start of a value longer than its field.
        edit->setCursorPosition(0);
    }
}

void TFrmDs_id_mst::b_closeClick() {
    shared().DialogConfirmed = false;
    reject();
}

} // namespace mvpda
