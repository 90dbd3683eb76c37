#include "meatscreens.h"

#include "shell/screens.h"
#include "frmds_id_mst.h"
#include "frmds_sale_tt.h"
#include "frmsale.h"

namespace mvpda {

void RegisterMeatScreens() {
    RegisterScreen(QStringLiteral("FrmSale"),
                   [] { OpenForm<TFrmSale>(QStringLiteral("FrmSale")); });
    RegisterScreen(QStringLiteral("FrmDs_sale_tt"),
                   [] { OpenForm<TFrmDs_sale_tt>(QStringLiteral("FrmDs_sale_tt")); });
    RegisterScreen(QStringLiteral("FrmDs_id_mst"),
                   [] { OpenForm<TFrmDs_id_mst>(QStringLiteral("FrmDs_id_mst")); });
}

} // namespace mvpda
