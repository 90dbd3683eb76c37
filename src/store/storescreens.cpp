#include "storescreens.h"

#include "frmbuy.h"
#include "frmbuy_view.h"
#include "shell/screens.h"

namespace mvpda {

void RegisterStoreScreens() {
    RegisterScreen(QStringLiteral("FrmBuy"), [](Terminal& terminal) {
        OpenForm<TFrmBuy>(terminal, QStringLiteral("FrmBuy"));
    });
    RegisterScreen(QStringLiteral("FrmBuy_view"), [](Terminal& terminal) {
        OpenForm<TFrmBuy_view>(terminal, QStringLiteral("FrmBuy_view"));
    });
}

} // namespace mvpda
