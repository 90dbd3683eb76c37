#include "meatscreens.h"

#include "frmds_id_mst.h"
#include "frmds_sale_tt.h"
#include "frmsale.h"
#include "shell/screens.h"

namespace mvpda {

void RegisterMeatScreens() {
    RegisterScreen(QStringLiteral("FrmSale"), [](Terminal& terminal) {
        OpenForm<TFrmSale>(terminal, QStringLiteral("FrmSale"));
    });
    RegisterScreen(QStringLiteral("FrmDs_sale_tt"), [](Terminal& terminal) {
        OpenForm<TFrmDs_sale_tt>(terminal, QStringLiteral("FrmDs_sale_tt"));
    });
    RegisterScreen(QStringLiteral("FrmDs_id_mst"), [](Terminal& terminal) {
        OpenForm<TFrmDs_id_mst>(terminal, QStringLiteral("FrmDs_id_mst"));
    });
}

} // namespace mvpda
