#pragma once

#include <QByteArray>
#include <QString>

namespace mvpda::server {

// The parts of a zip file (a workbook is one), read one part at a time and a piece at a time,
// each within bounds: a damaged or hostile file (a zip bomb) ends with an error, never with the
// memory full. Only parts asked for by name are read.
class ZipArchive {
public:
    // A part inflates to at most this many bytes,
    static constexpr qint64 MaxPartSize = qint64(256) * 1024 * 1024;
    // and a part above MinRatioChecked bytes to at most MaxRatio times its compressed size.
    static constexpr qint64 MaxRatio = 500;
    static constexpr qint64 MinRatioChecked = 1024 * 1024;

    explicit ZipArchive(const QString& file);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // False, and error() tells why, when the file is not a zip file that can be read.
    bool isOpen() const { return zip_ != nullptr; }
    bool contains(const QString& part);
    // Opens `part` for read(), closing the part opened before; false, and error() tells why,
    // when it is missing, encrypted or too large.
    bool openPart(const QString& part);
    // The next piece of the open part; empty at its end or on an error.
    QByteArray read();
    bool atPartEnd() const { return partEnd_; }
    // Bytes of the open part inflated so far, and its size.
    qint64 partRead() const { return partRead_; }
    qint64 partSize() const { return partSize_; }
    QString error() const { return error_; }

private:
    void closePart();
    bool fail(const QString& why);

    void* zip_ = nullptr; // minizip's unzFile
    QString part_;
    bool partOpen_ = false;
    bool partEnd_ = true;
    qint64 partRead_ = 0;
    qint64 partSize_ = 0;
    QString error_;
};

} // namespace mvpda::server
