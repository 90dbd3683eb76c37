#pragma once

namespace mvpda {

struct SettingsRecord;

// Enables the buttons of the open menu screens that belong to the work mode of the settings.
void ApplyWorkMode(const SettingsRecord& settings);

} // namespace mvpda
