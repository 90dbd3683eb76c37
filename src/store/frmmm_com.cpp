/*
 * Vendor lookup built wholly on the shared lookup form. The constructor passes the vendor search,
 * the mm_com code and name columns and the prompt. After setupUi it hands the designer's widgets
 * to SetUpLookup; that call must follow setupUi, because the widgets exist only once setupUi has
 * run.
 */
#include "frmmm_com.h"

#include "ui_frmmm_com.h"

#include "store/base/vendors.h"

namespace mvpda {

TFrmMm_com::TFrmMm_com(Terminal& terminal, QWidget* parent)
    : TLookupForm(terminal, VendorSearch(),
                  {QStringLiteral("com_cd"), QStringLiteral("com_nm"),
                   QStringLiteral("거래처 코드를 입력하세요.")},
                  parent),
      ui(std::make_unique<Ui::TFrmMm_com>()) {
    ui->setupUi(this);
    SetUpLookup({ui->e_find_cd, ui->StringGrid1, ui->e_com_cd, ui->e_com_nm, ui->L_Cnt, ui->L_title,
                 ui->b_ok, ui->s_ok, ui->b_query, ui->b_first, ui->b_prior, ui->b_next, ui->b_last,
                 ui->b_key, ui->b_close});
}

TFrmMm_com::~TFrmMm_com() = default;

} // namespace mvpda
