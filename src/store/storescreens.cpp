#include "storescreens.h"

#include "frmbuy.h"
#include "frmbuy_view.h"
#include "frmmm_bar.h"
#include "frmmm_bar_view.h"
#include "frmmm_com.h"
#include "frmmm_items.h"
#include "frmstock.h"
#include "frmstock_view.h"
#include "frmtt_barprint.h"
#include "frmtt_barprint_view.h"
#include "frmtt_web.h"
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
    // Work screens open the vendor lookup themselves to choose; by name it is the menus' browse
    // form.
    RegisterScreen(QStringLiteral("FrmMm_com"), [](Terminal& terminal) {
        OpenForm<TFrmMm_com>(terminal, QStringLiteral("FrmMm_com"),
                             [](TFrmMm_com& lookup) { lookup.SetChoosing(false); });
    });
    RegisterScreen(QStringLiteral("FrmMm_items"), [](Terminal& terminal) {
        OpenForm<TFrmMm_items>(terminal, QStringLiteral("FrmMm_items"));
    });
    // Opened from the main menu in both modes, from the purchase entry and the item lookup.
    RegisterScreen(QStringLiteral("FrmTt_web"), [](Terminal& terminal) {
        OpenForm<TFrmTt_web>(terminal, QStringLiteral("FrmTt_web"));
    });
    RegisterScreen(QStringLiteral("FrmStock"), [](Terminal& terminal) {
        OpenForm<TFrmStock>(terminal, QStringLiteral("FrmStock"));
    });
    RegisterScreen(QStringLiteral("FrmStock_view"), [](Terminal& terminal) {
        OpenForm<TFrmStock_view>(terminal, QStringLiteral("FrmStock_view"));
    });
}

} // namespace mvpda
