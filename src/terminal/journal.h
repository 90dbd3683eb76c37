#pragma once

#include <QStringList>

namespace mvpda {

// The settings of the terminal's connection to its database, run each time it opens: a write-ahead
// log synced at every commit, so that a recorded scan costs one disk sync and is on the disk
// when the screen shows it; the log kept small.
QStringList TerminalJournalSettings();

} // namespace mvpda
