/*
 * Registers FrmSelect so that menus can open it by name through OpenForm.
 */
#include "shellscreens.h"

#include "frmselect.h"
#include "screens.h"

namespace mvpda {

void RegisterShellScreens() {
    RegisterScreen(QStringLiteral("FrmSelect"), [](Terminal& terminal) {
        OpenForm<TFrmSelect>(terminal, QStringLiteral("FrmSelect"));
    });
}

} // namespace mvpda
