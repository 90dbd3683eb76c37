#pragma once

namespace mvpda {

// Makes the store-mode screens reachable from the menus.
void RegisterStoreScreens();

} // namespace mvpda
