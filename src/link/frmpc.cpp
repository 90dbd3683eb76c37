/*
 * The send/receive menu. Its first two buttons close the menu and open the upload or download
 * screen by name. The two delete buttons ask through ShowMsg and, when the operator confirms,
 * empty a fixed table list through clear.
 */
#include "frmpc.h"

#include "ui_frmpc.h"

#include "link/net/clearing.h"
#include "shell/dialogs.h"
#include "shell/screens.h"
#include "terminal/terminal.h"

#include <QKeyEvent>

namespace mvpda {

namespace {

// Empties the tables; a Korean notice of what was emptied and what was not when one failed,
// otherwise empty text.
QString clear(Database& db, const QStringList& tables) {
    // ClearTables stops at the first failure, so emptied is always a leading part of tables, and
    // tables.mid(emptied.size()) starts with the table that failed. For example, with four tables
    // and two emptied, the notice names the first two as deleted and the last two as not deleted.
    const QStringList emptied = ClearTables(db, tables);
    if (emptied.size() == tables.size())
        return QString();
    return QStringLiteral("삭제하지 못했습니다.\r\n\r\n[삭제됨]\r\n%1\r\n\r\n[삭제 안됨]\r\n%2")
        .arg(emptied.isEmpty() ? QStringLiteral("없음") : emptied.join(QStringLiteral(", ")),
             tables.mid(emptied.size()).join(QStringLiteral(", ")));
}

} // namespace

TFrmPc::TFrmPc(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmPc>()) {
    ui->setupUi(this);
    CloseOnEscape([this] { close(); });
    connect(ui->b_SendData, &QToolButton::clicked, this, &TFrmPc::b_SendDataClick);
    connect(ui->b_GetData, &QToolButton::clicked, this, &TFrmPc::b_GetDataClick);
    connect(ui->b_DelGet, &QToolButton::clicked, this, &TFrmPc::b_DelGetClick);
    connect(ui->b_DelSend, &QToolButton::clicked, this, &TFrmPc::b_DelSendClick);
    connect(ui->b_select, &QToolButton::clicked, this, &TFrmPc::b_selectClick);
}

TFrmPc::~TFrmPc() = default;

void TFrmPc::b_SendDataClick() {
    close();
    OpenScreen(terminal(), QStringLiteral("FrmToPc"));
}

void TFrmPc::b_GetDataClick() {
    close();
    OpenScreen(terminal(), QStringLiteral("FrmGetDb"));
}

void TFrmPc::b_DelGetClick() {
    // The question is written into the shared StatusText, and that same string is what ShowMsg
    // displays.
    QString& question = shared().StatusText;
    question = QStringLiteral("모든 수신 데이타를\r\n삭제 하시겠습니까?\r\n\r\n\r\n\r\n"
                              "[지워지는 데이타]\r\n\r\n1.상품 마스타\r\n2.게체 마스타\r\n"
                              "3.회원 마스타\r\n4.거래처 마스타");
    // If the operator declines, nothing is deleted.
    if (!ShowMsg(question, true))
        return;
    const QString failure =
        clear(database(), {QStringLiteral("mm_com"), QStringLiteral("mm_items"),
                           QStringLiteral("mm_cust"), QStringLiteral("ds_id_mst")});
    // The flag given to ShowMsg is true only when every table was emptied.
    ShowMsg(failure.isEmpty() ? QStringLiteral("수신데이타를 삭제하였습니다.") : failure,
            failure.isEmpty());
}

void TFrmPc::b_DelSendClick() {
    QString& question = shared().StatusText;
    question =
        QStringLiteral("모든 작업 데이타를\r\n삭제 하시겠습니까?\r\n\r\n[지워지는 데이타]\r\n"
                       "1.매출 작업 데이타\r\n2.재고 작업 데이타\r\n3.매입 작업 데이타\r\n"
                       "4.행사 상품 데이타\r\n5.신규 상품 데이타");
    if (!ShowMsg(question, true))
        return;
    // These ten tables are emptied in this order, and a failure leaves the failing table and all
    // later ones untouched.
    const QString failure =
        clear(database(),
              {QStringLiteral("co_stock"), QStringLiteral("co_buy_ex"), QStringLiteral("co_sale"),
               QStringLiteral("co_sale_ex"), QStringLiteral("co_stock_ex"), QStringLiteral("tt_st"),
               QStringLiteral("tt_buy"), QStringLiteral("mm_bar"), QStringLiteral("mm_new_items"),
               QStringLiteral("tt_barprint")});
    ShowMsg(failure.isEmpty() ? QStringLiteral("모든 작업 데이타를 삭제하였습니다.") : failure,
            failure.isEmpty());
}

void TFrmPc::b_selectClick() {
    close();
}

} // namespace mvpda
