#include "journal.h"

namespace mvpda {

using namespace Qt::StringLiterals;

QStringList TerminalJournalSettings() {
    // The journal mode is stored in the file; setting it again at every open turns the file of
    // an earlier version to the log too. In this mode "full" syncs the log at every commit
    // ("normal" would lose the last scans to a power cut). The log is copied into the database
    // file every 1000 pages (SQLite's default), and the file is cut back to 4 MiB after a copy,
    // as a master download makes it larger.
    return {u"pragma journal_mode = wal"_s, u"pragma synchronous = full"_s,
            u"pragma wal_autocheckpoint = 1000"_s, u"pragma journal_size_limit = 4194304"_s};
}

} // namespace mvpda
