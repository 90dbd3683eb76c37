#include "storescreens.h"

#include "frmbuy.h"
#include "frmbuy_view.h"
#include "frmmm_bar.h"
#include "frmmm_bar_view.h"
#include "frmstock.h"
#include "frmstock_view.h"
#include "frmtt_barprint.h"
#include "frmtt_barprint_view.h"
#include "shell/screens.h"

namespace mvpda {

void RegisterStoreScreens() {
    RegisterScreen(QStringLiteral("FrmBuy"), [](Terminal& terminal) {
        OpenForm<TFrmBuy>(terminal, QStringLiteral("FrmBuy"));
    });
    RegisterScreen(QStringLiteral("FrmBuy_view"), [](Terminal& terminal) {
        OpenForm<TFrmBuy_view>(terminal, QStringLiteral("FrmBuy_view"));
    });
    RegisterScreen(QStringLiteral("FrmMm_bar"), [](Terminal& terminal) {
        OpenForm<TFrmMm_bar>(terminal, QStringLiteral("FrmMm_bar"));
    });
    RegisterScreen(QStringLiteral("FrmMm_bar_view"), [](Terminal& terminal) {
        OpenForm<TFrmMm_bar_view>(terminal, QStringLiteral("FrmMm_bar_view"));
    });
    // The other-tasks menu opens it with the title "바코드 출력".
    RegisterScreen(QStringLiteral("FrmTt_BarPrint"), [](Terminal& terminal) {
        OpenForm<TFrmTt_BarPrint>(terminal, QStringLiteral("FrmTt_BarPrint"));
    });
    RegisterScreen(QStringLiteral("FrmTt_BarPrint_view"), [](Terminal& terminal) {
        OpenForm<TFrmTt_BarPrint_view>(terminal, QStringLiteral("FrmTt_BarPrint_view"));
    });
    RegisterScreen(QStringLiteral("FrmStock"), [](Terminal& terminal) {
        OpenForm<TFrmStock>(terminal, QStringLiteral("FrmStock"));
    });
    RegisterScreen(QStringLiteral("FrmStock_view"), [](Terminal& terminal) {
        OpenForm<TFrmStock_view>(terminal, QStringLiteral("FrmStock_view"));
    });
}

} // namespace mvpda
