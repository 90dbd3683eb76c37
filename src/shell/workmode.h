#pragma once

namespace mvpda {

// Enables the buttons of the open menu screens that belong to the current work mode.
void ApplyWorkMode();

} // namespace mvpda
