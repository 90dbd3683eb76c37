#include "linkscreens.h"

#include "core/screens.h"
#include "frmgetdb.h"
#include "frmpc.h"

namespace mvpda {

void RegisterLinkScreens() {
    RegisterScreen(QStringLiteral("FrmPc"), [] { OpenForm<TFrmPc>(QStringLiteral("FrmPc")); });
    RegisterScreen(QStringLiteral("FrmGetDb"),
                   [] { OpenForm<TFrmGetDb>(QStringLiteral("FrmGetDb")); });
}

} // namespace mvpda
