#include "busydisk.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace mvpda::bench {

namespace {

constexpr qint64 BlockBytes = 1 << 20;
constexpr qint64 FileBytes = 64 * BlockBytes;

} // namespace

BusyDisk::BusyDisk(const QString& folder)
    : file_(QDir(folder).filePath(QStringLiteral("busy-disk.bin"))) {
    fd_ = ::open(QFile::encodeName(file_).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                 0600);
    if (fd_ >= 0)
        writer_ = std::thread([this] { write(); });
}

BusyDisk::~BusyDisk() {
    stop_ = true;
    if (writer_.joinable())
        writer_.join();
    if (fd_ >= 0) {
        ::close(fd_);
        QFile::remove(file_);
    }
}

void BusyDisk::write() {
    // Bytes that differ from block to block, so that nothing below the file system skips them.
    // The file grows block by block and starts again from empty: each sync then also commits
    // the file system's journal with the blocks just allocated, as another program writing
    // files does.
    std::vector<char> block(static_cast<size_t>(BlockBytes));
    for (qint64 offset = 0, round = 0; !stop_; offset = (offset + BlockBytes) % FileBytes) {
        if (offset == 0) {
            ++round;
            if (::ftruncate(fd_, 0) != 0)
                return;
        }
        for (size_t i = 0; i < block.size(); i += 4096)
            block[i] = char(round + qint64(i));
        if (::pwrite(fd_, block.data(), block.size(), offset) < 0 || ::fdatasync(fd_) != 0)
            return;
    }
}

} // namespace mvpda::bench
