#pragma once

#include <QStringList>

#include <optional>

namespace mvpda::bench {

// What a running process holds now, from /proc.
struct ProcessStatus {
    double rssMib = 0;    // resident memory (VmRSS)
    double anonMib = 0;   // of it, the process's own memory (RssAnon), without mapped files
    qint64 threads = 0;   // Threads
    qint64 openFiles = 0; // entries of /proc/PID/fd
    QStringList files;    // what they are (their links' targets)
};

// No value when the process is gone or /proc cannot be read.
std::optional<ProcessStatus> ReadProcessStatus(qint64 pid);

} // namespace mvpda::bench
