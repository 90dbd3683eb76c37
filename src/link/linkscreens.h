#pragma once

namespace mvpda {

// Makes the send/receive screens reachable from the menus.
void RegisterLinkScreens();

} // namespace mvpda
