#pragma once

#include <QtGlobal>

#include <optional>

namespace mvpda::bench {

// What a running process holds now, from /proc.
struct ProcessStatus {
    double rssMib = 0;    // resident memory (VmRSS)
    qint64 threads = 0;   // Threads
    qint64 openFiles = 0; // entries of /proc/PID/fd
};

// No value when the process is gone or /proc cannot be read.
std::optional<ProcessStatus> ReadProcessStatus(qint64 pid);

} // namespace mvpda::bench
