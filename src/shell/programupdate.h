#pragma once

#include <QUrl>

class QWidget;

namespace mvpda {

struct SettingsRecord;

// The page the program's update is downloaded from: the setting update_url, or the page the PC
// server serves beside the terminals' port (http://<srv_ip>:9880/mivo/pda.html).
QUrl UpdatePageUrl(const SettingsRecord& settings);

// Opens the update page in the browser and ends the program about a second later, so that the
// new program can be installed over it; it ends also when no browser or network answers. The
// menu that started it is hidden first.
void StartProgramUpdate(const SettingsRecord& settings, QWidget* menu);

} // namespace mvpda
