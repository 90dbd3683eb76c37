#pragma once

namespace mvpda {

// Reads mvPda.ini into Settings and shows the work mode on the main menu.
void LoadSettings();

} // namespace mvpda
