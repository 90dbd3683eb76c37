#pragma once

namespace mvpda {

// Registers the screens of the shell that menus open by name: the other-tasks menu.
void RegisterShellScreens();

} // namespace mvpda
