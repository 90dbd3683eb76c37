#include "storescreens.h"

#include "shell/screens.h"
#include "frmbuy.h"
#include "frmbuy_view.h"

namespace mvpda {

void RegisterStoreScreens() {
    RegisterScreen(QStringLiteral("FrmBuy"), [] { OpenForm<TFrmBuy>(QStringLiteral("FrmBuy")); });
    RegisterScreen(QStringLiteral("FrmBuy_view"),
                   [] { OpenForm<TFrmBuy_view>(QStringLiteral("FrmBuy_view")); });
}

} // namespace mvpda
