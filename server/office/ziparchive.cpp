/*
 * Reads named parts of a zip file through minizip, one part open at a time, handing out the
 * inflated bytes in chunks of at most 64 KiB. openPart() finds the part and checks its directory
 * entry for encryption, size and ratio before any byte is inflated. read() is then called until it
 * returns empty, and atPartEnd() and error() tell a clean end from a failure. Every failure goes
 * through fail(), which records the message with the part's name in front and closes the part, so
 * any later read() returns empty.
 */
#include "ziparchive.h"

#include <QFile>

#include <algorithm>

#include <unzip.h>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

constexpr int ChunkSize = 64 * 1024;
// Part names are compared as the zip's directory holds them, but in any case.
constexpr int CaseInsensitive = 2;

} // namespace

ZipArchive::ZipArchive(const QString& file) {
    zip_ = unzOpen64(QFile::encodeName(file).constData());
    if (!zip_)
        error_ = u"it is not a zip file that can be read (damaged or cut short)"_s;
}

ZipArchive::~ZipArchive() {
    closePart();
    if (zip_)
        unzClose(zip_);
}

bool ZipArchive::fail(const QString& why) {
    error_ = part_.isEmpty() ? why : u"%1: %2"_s.arg(part_, why);
    closePart();
    return false;
}

void ZipArchive::closePart() {
    if (partOpen_)
        unzCloseCurrentFile(zip_);
    partOpen_ = false;
    partEnd_ = true;
}

bool ZipArchive::contains(const QString& part) {
    return zip_ && unzLocateFile(zip_, part.toUtf8().constData(), CaseInsensitive) == UNZ_OK;
}

bool ZipArchive::openPart(const QString& part) {
    closePart();
    part_ = part;
    partRead_ = 0;
    partSize_ = 0;
    if (!zip_)
        return false;
    if (unzLocateFile(zip_, part.toUtf8().constData(), CaseInsensitive) != UNZ_OK)
        return fail(u"the part is missing"_s);
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return fail(u"the zip directory is damaged"_s);
    if (info.flag & 1)
        return fail(u"the part is encrypted; save the workbook without a password"_s);
    if (info.uncompressed_size > ZPOS64_T(MaxPartSize))
        return fail(u"the part is larger than %1 MiB"_s.arg(MaxPartSize / (1024 * 1024)));
    // Parts of 1 MiB or less skip the ratio check, and the divisor is at least 1, so an entry
    // claiming zero compressed bytes cannot divide by zero. Example: 2 MiB inflated from 4 KiB is
    // 512 times, above 500, and is refused.
    if (info.uncompressed_size > ZPOS64_T(MinRatioChecked) &&
        info.uncompressed_size / std::max<ZPOS64_T>(info.compressed_size, 1) > ZPOS64_T(MaxRatio))
        return fail(u"the part inflates more than %1 times; refused as a zip bomb"_s.arg(MaxRatio));
    if (unzOpenCurrentFile(zip_) != UNZ_OK)
        return fail(u"the part cannot be read (an unknown compression?)"_s);
    partOpen_ = true;
    partEnd_ = false;
    partSize_ = qint64(info.uncompressed_size);
    return true;
}

QByteArray ZipArchive::read() {
    if (!partOpen_ || partEnd_)
        return {};
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    const int got = unzReadCurrentFile(zip_, chunk.data(), ChunkSize);
    if (got < 0) {
        fail(u"the part is damaged (error %1 while inflating)"_s.arg(got));
        return {};
    }
    partRead_ += got;
    // The directory's size may lie; the bytes themselves are counted too.
    if (partRead_ > partSize_) {
        fail(u"the part is longer than the zip directory says"_s);
        return {};
    }
    // Zero bytes is minizip's end of the stream. Closing then reports a bad checksum, and the
    // count read must equal the directory's size exactly.
    if (got == 0) {
        partEnd_ = true;
        const int closed = unzCloseCurrentFile(zip_);
        partOpen_ = false;
        if (closed != UNZ_OK || partRead_ != partSize_)
            fail(closed == UNZ_CRCERROR ? u"the part is damaged (wrong checksum)"_s
                                        : u"the part is cut short"_s);
        return {};
    }
    chunk.truncate(got);
    return chunk;
}

} // namespace mvpda::server
