#include "frmmm_com.h"

#include "ui_frmmm_com.h"

#include "core/base/appdb.h"
#include "core/base/fixed.h"
#include "core/base/globals.h"
#include "core/base/settings.h"
#include "core/dialogs.h"
#include "core/grid.h"
#include "core/keys.h"
#include "core/loadsettings.h"

#include <QKeyEvent>

namespace mvpda {

namespace {

const QString CountPrefix = QStringLiteral("검색 건수 : ");

// An empty search text lists every vendor; otherwise a piece of the code or of the name.
QString condition(const QString& text) {
    return text.isEmpty() ? QString() : QStringLiteral(" where com_cd like ? or com_nm like ?");
}

QVariantList patterns(const QString& text) {
    if (text.isEmpty())
        return {};
    const QString pattern = u'%' + text + u'%';
    return {pattern, pattern};
}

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
    ui->b_ok->setText(choosing_ ? QStringLiteral("선택") : QStringLiteral("-"));
    ui->b_ok->setEnabled(choosing_);
    ui->b_ok->setVisible(choosing_);
    ui->s_ok->setVisible(choosing_);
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
    // Queued, so that a tap placing the caret does not undo the selection.
    QMetaObject::invokeMethod(ui->e_find_cd, &QLineEdit::selectAll, Qt::QueuedConnection);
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
    const QString text = ui->e_find_cd->text();
    Database& db = Database1();
    if (!db.OpenQuery(db.QySelect,
                      QStringLiteral("select com_cd, com_nm from mm_com") + condition(text) +
                          QStringLiteral(" order by com_nm"),
                      patterns(text)))
        return;
    QTableWidget* grid = ui->StringGrid1;
    for (int row = 0; db.QySelect.next(); ++row) {
        grid->setRowCount(row + 1);
        grid->setItem(row, 0, new QTableWidgetItem(db.QySelect.value(0).toString()));
        grid->setItem(row, 1, new QTableWidgetItem(db.QySelect.value(1).toString()));
    }
    db.QySelect.finish();
    moveTo(0);
}

void TFrmMm_com::ShowSearchCount() {
    ui->L_Cnt->setText(CountPrefix + QStringLiteral("0"));
    const QString text = ui->e_find_cd->text();
    Database& db = Database1();
    if (!db.OpenQuery(db.QySelect, QStringLiteral("select count(*) from mm_com") + condition(text),
                      patterns(text)))
        return;
    if (db.QySelect.next())
        ui->L_Cnt->setText(CountPrefix +
                           NumToStr(Fixed::fromWhole(db.QySelect.value(0).toLongLong())));
    db.QySelect.finish();
}

void TFrmMm_com::e_find_cdChange(const QString& text) {
    if (!text.isEmpty()) {
        b_queryClick();
        return;
    }
    clearList();
    ui->L_Cnt->setText(CountPrefix + QStringLiteral("0"));
}

void TFrmMm_com::StringGrid1Click() {
    const int row = ui->StringGrid1->currentRow();
    if (row < 0)
        return;
    ui->e_com_cd->setText(CellText(ui->StringGrid1, row, 0));
    ui->e_com_nm->setText(CellText(ui->StringGrid1, row, 1));
}

void TFrmMm_com::moveTo(int row) {
    if (row < 0 || row >= ui->StringGrid1->rowCount())
        return;
    ui->StringGrid1->setCurrentCell(row, 0);
}

void TFrmMm_com::b_firstClick() {
    moveTo(0);
}

void TFrmMm_com::b_priorClick() {
    moveTo(ui->StringGrid1->currentRow() - 1);
}

void TFrmMm_com::b_nextClick() {
    moveTo(ui->StringGrid1->currentRow() + 1);
}

void TFrmMm_com::b_lastClick() {
    moveTo(ui->StringGrid1->rowCount() - 1);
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
    if (!WriteSetting(QStringLiteral("com_cd"), ui->e_com_cd->text()) ||
        !WriteSetting(QStringLiteral("com_nm"), ui->e_com_nm->text())) {
        ShowMsg(QStringLiteral("설정을 저장할 수 없습니다."), false);
        return;
    }
    LoadSettings();
    DialogConfirmed = true;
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
