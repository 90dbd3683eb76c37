/*
 * Reads a live process's resident memory, anonymous memory, thread count and open file descriptors
 * from /proc on Linux into a ProcessStatus. It returns no value when the status file cannot be
 * opened, when the VmRSS or Threads line is missing or does not parse, or when the fd directory is
 * absent.
 */
#include "processstatus.h"

#include <QDir>
#include <QFile>

namespace mvpda::bench {

std::optional<ProcessStatus> ReadProcessStatus(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    ProcessStatus status;
    bool rss = false, threads = false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Takes what follows the colon, trimmed, so "VmRSS:   204800 kB" gives "204800 kB"; its
        // first word is in kB, and dividing by 1024 gives 200 MiB.
        const QByteArray value = line.mid(line.indexOf(':') + 1).trimmed();
        if (line.startsWith("VmRSS:")) {
            status.rssMib = value.split(' ').first().toDouble(&rss) / 1024.0;
        } else if (line.startsWith("RssAnon:")) {
            status.anonMib = value.split(' ').first().toDouble() / 1024.0;
        } else if (line.startsWith("Threads:")) {
            status.threads = value.toLongLong(&threads);
        }
    }
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    if (!rss || !threads || !fds.exists())
        return std::nullopt;
    for (const QFileInfo& fd :
         fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        status.files << QFile::symLinkTarget(fd.filePath()).section(u'[', 0, 0);
    // Sorted so that equal sets of targets give equal lists whatever order the directory listed
    // them in.
    status.files.sort();
    status.openFiles = status.files.size();
    return status;
}

} // namespace mvpda::bench
