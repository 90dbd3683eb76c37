#pragma once

#include "recordsource.h"

#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

class QIODevice;

namespace mvpda::server {

enum class TextEncoding { Utf8, Cp949 };

// The encoding of a text file as offices have them: UTF-8 when it begins with the byte order
// mark or is valid UTF-8 throughout, else CP949, which Korean spreadsheet programs save as
// "CSV". Reads the device from where it stands to its end, a piece at a time; no value when it
// cannot be read.
std::optional<TextEncoding> DetectEncoding(QIODevice& device);

// The records of a CSV file, one at a time, however large the file: fields separated by the
// delimiter its first line uses most (comma, semicolon or tab), quoted fields with doubled
// quotes and line breaks inside them, lines ending in CRLF, LF or CR; empty lines are skipped.
class CsvReader final : public RecordSource {
public:
    // Fields and records above these sizes are refused, so that a damaged file cannot fill the
    // memory.
    static constexpr qsizetype MaxFieldLength = 64 * 1024;
    static constexpr qsizetype MaxRecordFields = 1000;

    CsvReader(QIODevice& device, TextEncoding encoding);

    // The next record into `fields`; false at the end of the file, or when it cannot be read
    // further, which error() then tells.
    bool next(QStringList& fields) override;
    // The line the last record began on, from 1.
    qint64 line() const override { return recordLine_; }
    // The line's number.
    QString where(qint64 line, qsizetype field) const override;
    QChar delimiter() const { return delimiter_; }
    QString error() const override { return error_; }
    // The file's bytes read so far.
    qint64 bytesRead() const { return bytesRead_; }
    qint64 done() const override { return bytesRead_; }
    // The file's size.
    qint64 total() const override;

private:
    bool fill();
    // Decoded text at pos_, reading as much as it takes; false at the end or on an error.
    bool more() { return pos_ < buffer_.size() || moreFromFile(); }
    bool moreFromFile();
    QChar peek();
    void detectDelimiter();

    QIODevice& device_;
    QStringDecoder decoder_;
    QByteArray chunk_; // the file's last piece
    QString buffer_;
    qsizetype pos_ = 0;
    bool atEnd_ = false;
    QChar delimiter_;
    qint64 line_ = 1;
    qint64 recordLine_ = 0;
    qint64 bytesRead_ = 0;
    QString error_;
};

} // namespace mvpda::server
