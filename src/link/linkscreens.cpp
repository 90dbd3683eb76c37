/*
 * Registers the three send/receive screens under the names that OpenScreen uses, such as FrmToPc
 * and FrmGetDb. Each factory opens its form under that same name.
 */
#include "linkscreens.h"

#include "frmgetdb.h"
#include "frmpc.h"
#include "frmtopc.h"
#include "shell/screens.h"

namespace mvpda {

void RegisterLinkScreens() {
    RegisterScreen(QStringLiteral("FrmPc"),
                   [](Terminal& terminal) { OpenForm<TFrmPc>(terminal, QStringLiteral("FrmPc")); });
    RegisterScreen(QStringLiteral("FrmGetDb"), [](Terminal& terminal) {
        OpenForm<TFrmGetDb>(terminal, QStringLiteral("FrmGetDb"));
    });
    RegisterScreen(QStringLiteral("FrmToPc"), [](Terminal& terminal) {
        OpenForm<TFrmToPc>(terminal, QStringLiteral("FrmToPc"));
    });
}

} // namespace mvpda
