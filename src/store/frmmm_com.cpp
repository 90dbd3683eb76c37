#include "frmmm_com.h"

#include "ui_frmmm_com.h"

#include "core/globals.h"
#include "shell/dialogs.h"
#include "shell/grid.h"
#include "shell/keys.h"
#include "shell/lookup.h"

#include <QKeyEvent>

namespace mvpda {

namespace {

// An empty search text lists every vendor; otherwise a piece of the code or of the name.
const LookupMaster Master{"mm_com", "com_cd", "com_nm", "com_nm"};

} // namespace

TFrmMm_com::TFrmMm_com(QWidget* parent) : TForm(parent), ui(std::make_unique<Ui::TFrmMm_com>()) {
    ui->setupUi(this);
    ui->StringGrid1->setColumnWidth(0, 64);
    ui->StringGrid1->setColumnWidth(1, 136);
    connect(ui->b_query, &QToolButton::clicked, this, &TFrmMm_com::b_queryClick);
    connect(ui->e_find_cd, &QLineEdit::textChanged, this, &TFrmMm_com::e_find_cdChange);
    connect(ui->StringGrid1, &QTableWidget::currentCellChanged, this,
            &TFrmMm_com::StringGrid1Click);
    connect(ui->b_first, &QToolButton::clicked, this, &TFrmMm_com::b_firstClick);
    connect(ui->b_prior, &QToolButton::clicked, this, &TFrmMm_com::b_priorClick);
    connect(ui->b_next, &QToolButton::clicked, this, &TFrmMm_com::b_nextClick);
    connect(ui->b_last, &QToolButton::clicked, this, &TFrmMm_com::b_lastClick);
    connect(ui->b_ok, &QToolButton::clicked, this, &TFrmMm_com::b_okClick);
    connect(ui->b_key, &QToolButton::clicked, this, &TFrmMm_com::b_keyClick);
    connect(ui->b_close, &QToolButton::clicked, this, &TFrmMm_com::b_closeClick);
}

TFrmMm_com::~TFrmMm_com() = default;

void TFrmMm_com::SetChoosing(bool choosing) {
    choosing_ = choosing;
    showMode();
}

void TFrmMm_com::showMode() {
    ShowChoosing(ui->b_ok, ui->s_ok, choosing_);
}

void TFrmMm_com::FormShow() {
    // Laying the buttons on their frames shows every one of them again.
    showMode();
    ui->L_title->setText(ScreenTitle);
    b_queryClick();
    ui->e_find_cd->setFocus();
}

bool TFrmMm_com::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        b_closeClick();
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

bool TFrmMm_com::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->e_find_cd && event->type() == QEvent::FocusIn)
        e_find_cdEnter();
    return TForm::eventFilter(watched, event);
}

void TFrmMm_com::e_find_cdEnter() {
    SelectSearchText(ui->e_find_cd);
}

void TFrmMm_com::clearList() {
    ui->StringGrid1->setRowCount(0);
    ui->e_com_cd->clear();
    ui->e_com_nm->clear();
}

void TFrmMm_com::b_queryClick() {
    // A vendor that is no longer listed cannot stay selected.
    clearList();
    ShowSearchCount();
    if (Master.fill(ui->StringGrid1, ui->e_find_cd->text()))
        MoveGridTo(ui->StringGrid1, 0);
}

void TFrmMm_com::ShowSearchCount() {
    ui->L_Cnt->setText(Master.countText(ui->e_find_cd->text()));
}

void TFrmMm_com::e_find_cdChange(const QString& text) {
    if (!text.isEmpty()) {
        b_queryClick();
        return;
    }
    clearList();
    ui->L_Cnt->setText(SearchCountText(0));
}

void TFrmMm_com::StringGrid1Click() {
    const int row = ui->StringGrid1->currentRow();
    if (row < 0)
        return;
    ui->e_com_cd->setText(CellText(ui->StringGrid1, row, 0));
    ui->e_com_nm->setText(CellText(ui->StringGrid1, row, 1));
}

void TFrmMm_com::b_firstClick() {
    MoveGridTo(ui->StringGrid1, 0);
}

void TFrmMm_com::b_priorClick() {
    MoveGridTo(ui->StringGrid1, ui->StringGrid1->currentRow() - 1);
}

void TFrmMm_com::b_nextClick() {
    MoveGridTo(ui->StringGrid1, ui->StringGrid1->currentRow() + 1);
}

void TFrmMm_com::b_lastClick() {
    MoveGridTo(ui->StringGrid1, ui->StringGrid1->rowCount() - 1);
}

void TFrmMm_com::b_okClick() {
    if (ui->e_com_cd->text().isEmpty()) {
        ShowMsg(QStringLiteral("거래처 코드를 입력하세요."), false);
        ui->e_find_cd->setFocus();
        return;
    }
    if (ui->e_com_nm->text().isEmpty()) {
        ui->e_find_cd->setFocus();
        return;
    }
    if (StoreChoice("com_cd", ui->e_com_cd->text(), "com_nm", ui->e_com_nm->text()))
        accept();
}

void TFrmMm_com::b_keyClick() {
    ShowSip(true);
    ui->e_find_cd->setFocus();
}

void TFrmMm_com::b_closeClick() {
    DialogConfirmed = false;
    reject();
}

} // namespace mvpda
