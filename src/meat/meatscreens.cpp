/*
 * Registers each meat screen name with a function that opens its form on a given terminal, so
 * menus and other screens can open a form by name. Six screens share the plain RegisterExScreen
 * template. The customer lookup gets a set-up step before it opens, which puts it in browse mode.
 */
#include "meatscreens.h"

#include "frmco_sale_ex.h"
#include "frmco_sale_ex_view.h"
#include "frmco_stock_ex.h"
#include "frmco_stock_ex_view.h"
#include "frmds_buy.h"
#include "frmds_buy_view.h"
#include "frmds_id_mst.h"
#include "frmds_sale_tt.h"
#include "frmds_stock.h"
#include "frmds_stock_view.h"
#include "frmfindcust.h"
#include "frmsale.h"
#include "shell/screens.h"

namespace mvpda {

namespace {

template <class TScreen> void RegisterExScreen(const QString& name) {
    // name is captured by value because the lambda outlives the argument; the same string also
    // names the opened form.
    RegisterScreen(name, [name](Terminal& terminal) { OpenForm<TScreen>(terminal, name); });
}

} // namespace

void RegisterMeatScreens() {
    RegisterScreen(QStringLiteral("FrmSale"), [](Terminal& terminal) {
        OpenForm<TFrmSale>(terminal, QStringLiteral("FrmSale"));
    });
    // The sale screen's list button opens this screen by this name through OpenScreen, so the two
    // strings must stay equal.
    RegisterScreen(QStringLiteral("FrmDs_sale_tt"), [](Terminal& terminal) {
        OpenForm<TFrmDs_sale_tt>(terminal, QStringLiteral("FrmDs_sale_tt"));
    });
    RegisterScreen(QStringLiteral("FrmDs_Stock"), [](Terminal& terminal) {
        OpenForm<TFrmDs_Stock>(terminal, QStringLiteral("FrmDs_Stock"));
    });
    RegisterScreen(QStringLiteral("FrmDs_Stock_view"), [](Terminal& terminal) {
        OpenForm<TFrmDs_Stock_view>(terminal, QStringLiteral("FrmDs_Stock_view"));
    });
    RegisterExScreen<TFrmCo_sale_ex>(QStringLiteral("FrmCo_sale_ex"));
    RegisterExScreen<TFrmCo_sale_ex_view>(QStringLiteral("FrmCo_sale_ex_view"));
    RegisterExScreen<TFrmDs_Buy>(QStringLiteral("FrmDs_Buy"));
    RegisterExScreen<TFrmDs_Buy_view>(QStringLiteral("FrmDs_Buy_view"));
    RegisterExScreen<TFrmCo_stock_ex>(QStringLiteral("FrmCo_stock_ex"));
    RegisterExScreen<TFrmCo_stock_ex_view>(QStringLiteral("FrmCo_stock_ex_view"));
    // Work screens open the customer lookup themselves to choose; by name it is the menus' browse
    // form.
    RegisterScreen(QStringLiteral("FrmFindCust"), [](Terminal& terminal) {
        OpenForm<TFrmFindCust>(terminal, QStringLiteral("FrmFindCust"),
                               [](TFrmFindCust& lookup) { lookup.SetChoosing(false); });
    });
    RegisterScreen(QStringLiteral("FrmDs_id_mst"), [](Terminal& terminal) {
        OpenForm<TFrmDs_id_mst>(terminal, QStringLiteral("FrmDs_id_mst"));
    });
}

} // namespace mvpda
