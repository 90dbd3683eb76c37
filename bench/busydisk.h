#pragma once

#include <QString>

#include <atomic>
#include <thread>

namespace mvpda::bench {

// A background writer that keeps the disk of a folder busy as long as it lives: it writes a file
// there in blocks of 1 MiB, each followed by a sync, up to 64 MiB and then again from empty, and
// removes the file at its end.
class BusyDisk {
public:
    explicit BusyDisk(const QString& folder);
    ~BusyDisk();
    BusyDisk(const BusyDisk&) = delete;
    BusyDisk& operator=(const BusyDisk&) = delete;

    // False when the file could not be made; the disk is not kept busy then.
    bool isBusy() const { return fd_ >= 0; }

private:
    void write();

    QString file_;
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread writer_;
};

} // namespace mvpda::bench
