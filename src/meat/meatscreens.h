#pragma once

namespace mvpda {

// Makes the meat-processing screens reachable from the menus.
void RegisterMeatScreens();

} // namespace mvpda
