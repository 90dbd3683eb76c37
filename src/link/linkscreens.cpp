#include "linkscreens.h"

#include "shell/screens.h"
#include "frmgetdb.h"
#include "frmpc.h"
#include "frmtopc.h"

namespace mvpda {

void RegisterLinkScreens() {
    RegisterScreen(QStringLiteral("FrmPc"), [] { OpenForm<TFrmPc>(QStringLiteral("FrmPc")); });
    RegisterScreen(QStringLiteral("FrmGetDb"),
                   [] { OpenForm<TFrmGetDb>(QStringLiteral("FrmGetDb")); });
    RegisterScreen(QStringLiteral("FrmToPc"),
                   [] { OpenForm<TFrmToPc>(QStringLiteral("FrmToPc")); });
}

} // namespace mvpda
