#include "frmfindcust.h"

#include "ui_frmfindcust.h"

#include "core/fixed.h"
#include "core/globals.h"
#include "shell/dialogs.h"
#include "shell/grid.h"
#include "shell/keys.h"
#include "shell/lookup.h"

#include <QKeyEvent>

namespace mvpda {

namespace {

// An empty search text lists every customer; otherwise a piece of the code or of the stored
// (whole) name. Names are listed with their first 8 characters.
const LookupMaster Master{"mm_cust", "cust_cd", "cust_nm", "substr(cust_nm, 1, 8)"};

} // namespace

TFrmFindCust::TFrmFindCust(QWidget* parent)
    : TForm(parent), ui(std::make_unique<Ui::TFrmFindCust>()) {
    ui->setupUi(this);
    ui->StringGrid1->setColumnWidth(0, 64);
    ui->StringGrid1->setColumnWidth(1, 136);
    connect(ui->b_query, &QToolButton::clicked, this, &TFrmFindCust::b_queryClick);
    connect(ui->e_find_cd, &QLineEdit::textChanged, this, &TFrmFindCust::e_find_cdChange);
    connect(ui->b_cust_cd, &QToolButton::clicked, this, &TFrmFindCust::b_cust_cdClick);
    connect(ui->b_key, &QToolButton::clicked, this, &TFrmFindCust::b_keyClick);
    connect(ui->StringGrid1, &QTableWidget::currentCellChanged, this,
            &TFrmFindCust::StringGrid1Click);
    connect(ui->StringGrid1, &QTableWidget::cellDoubleClicked, this,
            &TFrmFindCust::StringGrid1DblClick);
    connect(ui->b_first, &QToolButton::clicked, this, &TFrmFindCust::b_firstClick);
    connect(ui->b_prior, &QToolButton::clicked, this, &TFrmFindCust::b_priorClick);
    connect(ui->b_next, &QToolButton::clicked, this, &TFrmFindCust::b_nextClick);
    connect(ui->b_last, &QToolButton::clicked, this, &TFrmFindCust::b_lastClick);
    connect(ui->b_ok, &QToolButton::clicked, this, &TFrmFindCust::b_okClick);
    connect(ui->b_ok2, &QToolButton::clicked, this, &TFrmFindCust::b_ok2Click);
    connect(ui->b_close, &QToolButton::clicked, this, &TFrmFindCust::b_closeClick);
}

TFrmFindCust::~TFrmFindCust() = default;

void TFrmFindCust::SetChoosing(bool choosing) {
    choosing_ = choosing;
    showMode();
}

void TFrmFindCust::showMode() {
    ShowChoosing(ui->b_ok, ui->s_ok, choosing_);
}

void TFrmFindCust::FormShow() {
    // Laying the buttons on their frames shows every one of them again.
    showMode();
    ui->L_title->setText(ScreenTitle);
    ui->L_Cnt->clear();
    b_queryClick();
    ui->e_find_cd->setFocus();
}

bool TFrmFindCust::FormKeyDown(QKeyEvent* event) {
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

bool TFrmFindCust::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->e_find_cd && event->type() == QEvent::FocusIn)
        e_find_cdEnter();
    return TForm::eventFilter(watched, event);
}

void TFrmFindCust::e_find_cdEnter() {
    SelectSearchText(ui->e_find_cd);
}

void TFrmFindCust::clearList() {
    ui->StringGrid1->setRowCount(0);
    ui->e_cust_cd->clear();
    ui->e_cust_nm->clear();
}

void TFrmFindCust::b_queryClick() {
    // A customer that is no longer listed cannot stay selected.
    clearList();
    ShowMatchCount();
    if (Master.fill(ui->StringGrid1, ui->e_find_cd->text()))
        MoveGridTo(ui->StringGrid1, 0);
}

void TFrmFindCust::ShowMatchCount() {
    ui->L_Cnt->setText(Master.countText(ui->e_find_cd->text()));
}

void TFrmFindCust::e_find_cdChange(const QString& text) {
    if (!text.isEmpty()) {
        b_queryClick();
        return;
    }
    clearList();
    ui->L_Cnt->setText(SearchCountText(0));
}

void TFrmFindCust::b_cust_cdClick() {
    // A search text that is no number starts the pad empty.
    const QString old = NormalizeNum(ui->e_find_cd->text()).value_or(QString());
    if (!InputByKeypad(ui->b_cust_cd->text(), old))
        return;
    ui->e_find_cd->setText(KeypadValue);
    ui->e_find_cd->setFocus();
    ui->e_find_cd->selectAll();
    PressKey(VK_RETURN);
}

void TFrmFindCust::b_keyClick() {
    ShowSip(true);
    ui->e_find_cd->setFocus();
}

void TFrmFindCust::StringGrid1Click() {
    const int row = ui->StringGrid1->currentRow();
    if (row < 0)
        return;
    ui->e_cust_cd->setText(CellText(ui->StringGrid1, row, 0));
    ui->e_cust_nm->setText(CellText(ui->StringGrid1, row, 1));
}

void TFrmFindCust::StringGrid1DblClick() {
    b_ok2Click();
}

void TFrmFindCust::b_firstClick() {
    MoveGridTo(ui->StringGrid1, 0);
}

void TFrmFindCust::b_priorClick() {
    MoveGridTo(ui->StringGrid1, ui->StringGrid1->currentRow() - 1);
}

void TFrmFindCust::b_nextClick() {
    MoveGridTo(ui->StringGrid1, ui->StringGrid1->currentRow() + 1);
}

void TFrmFindCust::b_lastClick() {
    MoveGridTo(ui->StringGrid1, ui->StringGrid1->rowCount() - 1);
}

void TFrmFindCust::b_okClick() {
    if (ui->e_cust_cd->text().isEmpty()) {
        StatusText = QStringLiteral("회원코드를 입력하세요.");
        ShowMsg(StatusText, false);
        ui->e_find_cd->setFocus();
        return;
    }
    if (ui->e_cust_nm->text().isEmpty()) {
        ui->e_find_cd->setFocus();
        return;
    }
    if (StoreChoice("cust_cd", ui->e_cust_cd->text(), "cust_nm", ui->e_cust_nm->text()))
        accept();
}

void TFrmFindCust::b_ok2Click() {
    if (ui->StringGrid1->rowCount() == 0)
        return;
    StringGrid1Click();
    b_okClick();
    ShowSip(false);
}

void TFrmFindCust::b_closeClick() {
    DialogConfirmed = false;
    reject();
}

} // namespace mvpda
