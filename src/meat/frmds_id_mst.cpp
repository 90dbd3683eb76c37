#include "frmds_id_mst.h"

#include "ui_frmds_id_mst.h"

#include "core/appdb.h"
#include "core/globals.h"

#include <QKeyEvent>

#include <iterator>

namespace mvpda {

namespace {

// Shorter texts are stray keys, not traceability numbers.
constexpr int MinimumLength = 4;

} // namespace

TFrmDs_id_mst::TFrmDs_id_mst(QWidget* parent)
    : TForm(parent), ui(std::make_unique<Ui::TFrmDs_id_mst>()) {
    ui->setupUi(this);
    connect(ui->b_query, &QToolButton::clicked, this, &TFrmDs_id_mst::b_queryClick);
    connect(ui->b_close, &QToolButton::clicked, this, &TFrmDs_id_mst::b_closeClick);
}

TFrmDs_id_mst::~TFrmDs_id_mst() = default;

void TFrmDs_id_mst::FormShow() {
    ui->L_title->setText(ScreenTitle);
    clearEdits();
    ui->e_find_cd->setFocus();
}

void TFrmDs_id_mst::FormClose() {
    Database1().QySelect.finish();
}

bool TFrmDs_id_mst::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (focusWidget() != ui->e_find_cd)
            return false;
        b_queryClick();
        return true;
    default:
        return false;
    }
}

void TFrmDs_id_mst::clearEdits() {
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->clear();
}

void TFrmDs_id_mst::b_queryClick() {
    const QString text = ui->e_find_cd->text();
    if (text.size() < MinimumLength)
        return;
    clearEdits();
    Database& db = Database1();
    if (!db.OpenQuery(
            db.QySelect,
            QStringLiteral("select ID.id_no, BIG.big_nm, YUK.yuk_nm, SEX.sex_nm, ID.grd_cd, "
                           "ID.dochuk_nm, ID.dochuk_dt from ds_id_mst ID "
                           "left outer join ds_big BIG on ID.big_cd = BIG.big_cd "
                           "left outer join ds_yuk YUK on ID.yuk_cd = YUK.yuk_cd "
                           "left outer join ds_sex SEX on ID.sex_cd = SEX.sex_cd "
                           "where ID.id_no = ?"),
            {text})) {
        ui->e_find_cd->setText(text);
        return;
    }
    if (!db.QySelect.next()) {
        db.QySelect.finish();
        // Selected, so that the next scan replaces it.
        ui->e_find_cd->setText(text);
        ui->e_find_cd->selectAll();
        return;
    }
    QLineEdit* const shown[] = {ui->e_id_no, ui->e_big,       ui->e_yuk,      ui->e_sex_nm,
                                ui->e_grd,   ui->e_dochuk_nm, ui->e_dochuk_dt};
    for (int column = 0; column < int(std::size(shown)); ++column) {
        shown[column]->setText(db.QySelect.value(column).toString());
        shown[column]->setCursorPosition(0);
    }
    db.QySelect.finish();
}

void TFrmDs_id_mst::b_closeClick() {
    DialogConfirmed = false;
    reject();
}

} // namespace mvpda
