#include "csvreader.h"

#include <QIODevice>

#include <algorithm>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

constexpr qint64 ChunkSize = 64 * 1024;
// The first line must show its delimiter within this many characters.
constexpr qsizetype MaxFirstLine = 1024 * 1024;

const char* decoderName(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? "UTF-8" : "CP949";
}

// True when the bytes end inside a UTF-8 sequence, which a decoder keeps waiting for.
bool endsInsideSequence(const QByteArray& bytes) {
    for (qsizetype back = 1; back <= std::min<qsizetype>(4, bytes.size()); ++back) {
        const uchar byte = uchar(bytes.at(bytes.size() - back));
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back;
    }
    return false;
}

} // namespace

std::optional<TextEncoding> DetectEncoding(QIODevice& device) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QByteArray tail; // the file's last bytes read
    while (!device.atEnd()) {
        const QByteArray chunk = device.read(ChunkSize);
        if (chunk.isEmpty())
            break;
        if (tail.isEmpty() && chunk.startsWith("\xEF\xBB\xBF"))
            return TextEncoding::Utf8;
        tail = (tail + chunk).right(4);
        const QString text = utf8.decode(chunk);
        if (utf8.hasError())
            return TextEncoding::Cp949;
    }
    if (!device.atEnd())
        return std::nullopt;
    return endsInsideSequence(tail) ? TextEncoding::Cp949 : TextEncoding::Utf8;
}

CsvReader::CsvReader(QIODevice& device, TextEncoding encoding)
    : device_(device), decoder_(decoderName(encoding)) {
    if (!decoder_.isValid())
        error_ = u"this system cannot read %1 text"_s.arg(QLatin1StringView(decoderName(encoding)));
}

QString CsvReader::where(qint64 line, qsizetype field) const {
    Q_UNUSED(field);
    return QString::number(line);
}

qint64 CsvReader::total() const {
    return device_.size();
}

bool CsvReader::fill() {
    if (atEnd_ || !error_.isEmpty())
        return false;
    // The text not read yet moves to the front of the same memory, and the next piece is decoded
    // straight behind it: a large file is read without a new buffer for every piece.
    const qsizetype rest = buffer_.size() - pos_;
    if (pos_ > 0) {
        QChar* const text = buffer_.data();
        std::copy(text + pos_, text + pos_ + rest, text);
        buffer_.truncate(rest);
        pos_ = 0;
    }
    chunk_.resize(ChunkSize);
    const qint64 got = device_.read(chunk_.data(), ChunkSize);
    if (got <= 0) {
        if (got < 0 || !device_.atEnd()) {
            error_ = u"cannot read the file: %1"_s.arg(device_.errorString());
            return false;
        }
        atEnd_ = true;
        buffer_ += decoder_.decode(QByteArray());
        return pos_ < buffer_.size();
    }
    bytesRead_ += got;
    buffer_.resize(rest + decoder_.requiredSpace(got));
    const QChar* const end =
        decoder_.appendToBuffer(buffer_.data() + rest, QByteArrayView(chunk_.constData(), got));
    buffer_.truncate(end - buffer_.constData());
    return true;
}

bool CsvReader::moreFromFile() {
    while (pos_ >= buffer_.size())
        if (!fill())
            return false;
    return true;
}

QChar CsvReader::peek() {
    return more() ? buffer_.at(pos_) : QChar();
}

// The delimiter the first line uses most outside quotes; a comma when it uses none.
void CsvReader::detectDelimiter() {
    delimiter_ = u',';
    qsizetype end = 0;
    bool quoted = false;
    qsizetype commas = 0, semicolons = 0, tabs = 0;
    for (;;) {
        if (end >= buffer_.size() - pos_) {
            if (end >= MaxFirstLine || !fill())
                break;
            continue;
        }
        const QChar c = buffer_.at(pos_ + end++);
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\n' || c == u'\r')
            break;
        else if (c == u',')
            ++commas;
        else if (c == u';')
            ++semicolons;
        else if (c == u'\t')
            ++tabs;
    }
    if (semicolons > commas && semicolons >= tabs)
        delimiter_ = u';';
    else if (tabs > commas && tabs > semicolons)
        delimiter_ = u'\t';
}

bool CsvReader::next(QStringList& fields) {
    if (!error_.isEmpty()) {
        fields.clear();
        return false;
    }
    if (delimiter_.isNull())
        detectDelimiter();
    // The record is read into the strings `fields` holds from the last one, whose memory is
    // used again: a large file is read without an allocation for every field.
    qsizetype count = 0;
    const auto field = [&fields, &count]() -> QString& {
        if (count == fields.size())
            fields.emplace_back();
        return fields[count];
    };
    const auto close = [&fields, &count] {
        ++count;
        if (count < fields.size())
            fields[count].resize(0);
    };
    const auto end = [&fields, &count] {
        fields.resize(count);
        return true;
    };
    if (!fields.isEmpty())
        fields.front().resize(0);
    bool quoted = false;   // the field began with a quote
    bool inQuotes = false; // between its quotes
    recordLine_ = line_;
    for (;;) {
        if (!more()) {
            if (!error_.isEmpty()) {
                fields.clear();
                return false;
            }
            if (inQuotes) {
                error_ = u"the quote opened on line %1 is never closed"_s.arg(recordLine_);
                fields.clear();
                return false;
            }
            if (count == 0 && field().isEmpty() && !quoted) {
                fields.clear();
                return false;
            }
            field();
            close();
            return end();
        }
        QString& text = field();
        const QChar c = buffer_.at(pos_++);
        if (inQuotes) {
            if (c == u'"') {
                if (peek() == u'"') {
                    text += u'"';
                    ++pos_;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == u'\n' || (c == u'\r' && peek() != u'\n'))
                    ++line_;
                text += c;
            }
        } else if (c == u'"' && text.isEmpty() && !quoted) {
            inQuotes = quoted = true;
        } else if (c == delimiter_) {
            if (count == MaxRecordFields) {
                error_ = u"line %1 has more than %2 fields"_s.arg(recordLine_).arg(MaxRecordFields);
                fields.clear();
                return false;
            }
            close();
            quoted = false;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && peek() == u'\n')
                ++pos_;
            ++line_;
            if (count == 0 && text.isEmpty() && !quoted) {
                recordLine_ = line_;
                continue;
            }
            close();
            return end();
        } else {
            // The rest of a plain run at once, as far as the buffer holds it.
            qsizetype runEnd = pos_;
            while (runEnd < buffer_.size()) {
                const QChar d = buffer_.at(runEnd);
                if (d == delimiter_ || d == u'\n' || d == u'\r')
                    break;
                ++runEnd;
            }
            // Copied by hand: the string's memory from the last record mostly holds it already.
            const qsizetype had = text.size();
            text.resize(had + runEnd - pos_ + 1);
            std::copy(buffer_.constData() + pos_ - 1, buffer_.constData() + runEnd,
                      text.data() + had);
            pos_ = runEnd;
        }
        if (text.size() > MaxFieldLength) {
            error_ = u"a field on line %1 is longer than %2 characters"_s.arg(recordLine_)
                         .arg(MaxFieldLength);
            fields.clear();
            return false;
        }
    }
}

} // namespace mvpda::server
