#include "meatscreens.h"

#include "core/screens.h"
#include "frmsale.h"

namespace mvpda {

void RegisterMeatScreens() {
    RegisterScreen(QStringLiteral("FrmSale"),
                   [] { OpenForm<TFrmSale>(QStringLiteral("FrmSale")); });
}

} // namespace mvpda
