/*
 * Builds the customer lookup on the lookup base, handing it the customer search, the setting keys
 * for code and name, the prompt and the widgets it drives. The screen adds two paths of its own.
 * One lets the search text come from the number pad. The other chooses from the side button or a
 * double-click: it takes the current grid row first and then confirms through the base's OK
 * handler.
 */
#include "frmfindcust.h"

#include "ui_frmfindcust.h"

#include "core/fixed.h"
#include "core/sharedstate.h"
#include "meat/base/customers.h"
#include "shell/dialogs.h"
#include "shell/keys.h"

namespace mvpda {

TFrmFindCust::TFrmFindCust(Terminal& terminal, QWidget* parent)
    : TLookupForm(terminal, CustomerSearch(),
                  {QStringLiteral("cust_cd"), QStringLiteral("cust_nm"),
                   QStringLiteral("회원코드를 입력하세요.")},
                  parent),
      ui(std::make_unique<Ui::TFrmFindCust>()) {
    ui->setupUi(this);
    SetUpLookup({ui->e_find_cd, ui->StringGrid1, ui->e_cust_cd, ui->e_cust_nm, ui->L_Cnt,
                 ui->L_title, ui->b_ok, ui->s_ok, ui->b_query, ui->b_first, ui->b_prior, ui->b_next,
                 ui->b_last, ui->b_key, ui->b_close});
    CloseOnEscape(); // Escape leaves DialogConfirmed as it was; "닫기" clears it
    connect(ui->b_cust_cd, &QToolButton::clicked, this, &TFrmFindCust::b_cust_cdClick);
    connect(ui->StringGrid1, &QTableWidget::cellDoubleClicked, this,
            &TFrmFindCust::StringGrid1DblClick);
    connect(ui->b_ok2, &QToolButton::clicked, this, &TFrmFindCust::b_ok2Click);
}

TFrmFindCust::~TFrmFindCust() = default;

void TFrmFindCust::b_cust_cdClick() {
    // A search text that is no number starts the pad empty.
    const QString old = NormalizeNum(ui->e_find_cd->text()).value_or(QString());
    if (!InputByKeypad(ui->b_cust_cd->text(), old))
        return;
    // KeypadValue holds the pad's result only after a confirmed entry, which the check above
    // ensures.
    ui->e_find_cd->setText(shared().KeypadValue);
    ui->e_find_cd->setFocus();
    ui->e_find_cd->selectAll();
    // A simulated Return starts the search the same way a typed Enter would.
    PressKeyIn(ui->e_find_cd, VK_RETURN);
}

void TFrmFindCust::StringGrid1DblClick() {
    b_ok2Click();
}

void TFrmFindCust::b_ok2Click() {
    // With an empty list there is nothing to choose, so the screen stays open.
    if (ui->StringGrid1->rowCount() == 0)
        return;
    // The current row is taken before confirming, so the OK handler works on that row.
    StringGrid1Click();
    b_okClick();
    ShowSip(false);
}

} // namespace mvpda
