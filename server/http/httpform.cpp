/*
 * Turns a request body spooled to a file into an HttpForm. ReadHttpForm picks a parser from the
 * Content-Type. URL-encoded bodies are read whole, after their size is checked against fields ×
 * bytes per field. Multipart bodies go through MultipartReader, which keeps a sliding buffer over
 * the file, finds each delimiter, reads the part's head with ReadHeaderValue, and streams its
 * content into a text field or into a temporary file of its own. A failure records its reason
 * through fail() and removes any upload files already written.
 */
#include "httpform.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string_view>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// Size of the chunks read from the body file into the reader's buffer.
constexpr qint64 ReadBytes = 64 * 1024;
// A part head longer than this is refused rather than buffered without end.
constexpr qsizetype MaxPartHeadBytes = 16 * 1024;
constexpr qsizetype MaxPadding = 64; // spaces allowed after a boundary

// Strict decoding: any invalid UTF-8 sequence gives no value rather than replacement characters.
std::optional<QString> utf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Accepts the multipart boundary syntax: 1 to 70 characters of letters, digits, the listed
// punctuation or space, not ending in a space.
bool isBoundary(const QByteArray& boundary) {
    static constexpr std::string_view Others = "'()+_,-./:=? ";
    return !boundary.isEmpty() && boundary.size() <= 70 && !boundary.endsWith(' ') &&
           std::all_of(boundary.begin(), boundary.end(), [](char c) {
               return std::isalnum(uchar(c)) || Others.find(c) != std::string_view::npos;
           });
}

// The name a browser gave a file, without the folders some send with it and without control
// characters.
QString lastSegment(const QString& name) {
    // lastIndexOf gives -1 when neither separator is present, so the +1 keeps the whole name;
    // "C:\dir\a.txt" gives "a.txt".
    QString last = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    last.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    return last;
}

// An RFC 5987 value: "UTF-8'language'percent-encoded".
std::optional<QString> extendedValue(const QByteArray& value) {
    // Needs exactly three quote-separated parts with the UTF-8 charset; any other charset gives no
    // value. "utf-8'en'a%20b" gives "a b".
    const QList<QByteArray> parts = value.split('\'');
    if (parts.size() != 3 || parts.at(0).toLower() != "utf-8")
        return std::nullopt;
    return utf8(QByteArray::fromPercentEncoding(parts.at(2)));
}

std::optional<HttpForm> readUrlEncoded(const QByteArray& body, const HttpLimits& limits,
                                       QString& problem) {
    HttpForm form;
    int fields = 0;
    // Empty pairs, as in "a=1&&b=2", are skipped and are not counted as fields.
    for (const QByteArray& pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        if (++fields > limits.maxFormFields) {
            problem = u"a form of more than %1 fields"_s.arg(limits.maxFormFields);
            return std::nullopt;
        }
        const qsizetype equals = pair.indexOf('=');
        // '+' becomes a space before percent-decoding, so an encoded %2B stays a plus sign.
        const auto decoded = [](QByteArray text) {
            return utf8(QByteArray::fromPercentEncoding(text.replace('+', ' ')));
        };
        // A pair with no '=' is a name with an empty value.
        const std::optional<QString> name = decoded(pair.left(equals < 0 ? pair.size() : equals));
        const QByteArray rawValue = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        const std::optional<QString> value = decoded(rawValue);
        if (!name || !value) {
            problem = u"a form field that is not UTF-8"_s;
            return std::nullopt;
        }
        // The limit applies to the value's decoded UTF-8 size, not to its raw text; names are not
        // limited here.
        if (value->toUtf8().size() > limits.maxFormFieldBytes) {
            problem = u"a form field of more than %1 bytes"_s.arg(limits.maxFormFieldBytes);
            return std::nullopt;
        }
        form.fields.insert(*name, *value);
    }
    return form;
}

// Reads a multipart/form-data body as it comes from its file, a buffer's length at a time.
class MultipartReader {
public:
    // delimiter_ is CRLF, two dashes and the boundary. Because buffer_ starts with CRLF, the
    // body's first boundary line matches it just like every later one.
    MultipartReader(QIODevice& body, const QByteArray& boundary, const HttpLimits& limits)
        : body_(body), delimiter_("\r\n--" + boundary), limits_(limits) {}

    std::optional<HttpForm> read(QString& problem);

private:
    enum class Delimiter { Next, Closing, NotOne, NeedMore };
    bool more();
    Delimiter delimiterAt(qsizetype end, qsizetype& length) const;
    // Moves to the first delimiter; false when there is none.
    bool skipPreamble(bool& closing);
    // The part's content up to the next delimiter, given to `take` a piece at a time.
    bool readContent(const std::function<bool(const QByteArray&)>& take, bool& closing);
    bool readPart(HttpForm& form, bool& closing);
    bool fail(const QString& problem) {
        problem_ = problem;
        return false;
    }

    QIODevice& body_;
    QByteArray delimiter_;
    const HttpLimits& limits_;
    QByteArray buffer_ = "\r\n"; // the body starts with its first boundary, no line before it
    bool ended_ = false;
    int parts_ = 0;
    QString problem_;
};

// Appends one chunk. Once the file gives nothing, ended_ stays set and every later call returns
// false at once.
bool MultipartReader::more() {
    if (ended_)
        return false;
    const QByteArray piece = body_.read(ReadBytes);
    if (piece.isEmpty()) {
        ended_ = true;
        return false;
    }
    buffer_ += piece;
    return true;
}

// Whether the delimiter whose text ends at `end` is one: "--" after it closes the body, spaces and
// CRLF start the next part; anything else is content that merely looks like it.
MultipartReader::Delimiter MultipartReader::delimiterAt(qsizetype end, qsizetype& length) const {
    // Close to the end of the buffer a delimiter cannot be judged yet; once the file has ended,
    // that case counts as content instead.
    const auto need = [&] { return ended_ ? Delimiter::NotOne : Delimiter::NeedMore; };
    if (buffer_.size() < end + 2)
        return need();
    // "--" right after the boundary text closes the body; length 2 skips only the dashes, and any
    // epilogue after them is never read.
    if (buffer_.at(end) == '-' && buffer_.at(end + 1) == '-') {
        length = 2;
        return Delimiter::Closing;
    }
    // Up to MaxPadding spaces or tabs may come before the CRLF: the boundary, 3 spaces and a CRLF
    // give length 5.
    qsizetype at = end;
    while (at < buffer_.size() && at - end <= MaxPadding &&
           (buffer_.at(at) == ' ' || buffer_.at(at) == '\t'))
        ++at;
    if (at - end > MaxPadding)
        return Delimiter::NotOne;
    if (buffer_.size() < at + 2)
        return need();
    if (buffer_.at(at) != '\r' || buffer_.at(at + 1) != '\n')
        return Delimiter::NotOne;
    length = at + 2 - end;
    return Delimiter::Next;
}

// Hands content to take only once it is certain not to be part of a delimiter, so memory stays
// near one chunk plus one delimiter.
bool MultipartReader::readContent(const std::function<bool(const QByteArray&)>& take,
                                  bool& closing) {
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = buffer_.indexOf(delimiter_, from);
        if (at < 0) {
            // With no match, all but the last (delimiter size − 1) bytes are certainly content,
            // since a delimiter could begin in that tail. A 10-byte delimiter and 100 buffered
            // bytes hand on 91 and keep 9.
            const qsizetype done = std::max<qsizetype>(0, buffer_.size() - delimiter_.size() + 1);
            if (done > 0 && !take(buffer_.left(done)))
                return false;
            buffer_.remove(0, done);
            from = 0;
            if (!more())
                return fail(u"a form without its closing boundary"_s);
            continue;
        }
        qsizetype length = 0;
        switch (delimiterAt(at + delimiter_.size(), length)) {
        // The candidate sits too close to the buffer's end, so more is read and the search repeats
        // from the same place. If the file has ended, delimiterAt then answers NotOne, and the
        // loop moves on.
        case Delimiter::NeedMore:
            more();
            from = at;
            continue;
        // Text that merely looks like a delimiter stays content, and the search resumes one byte
        // later.
        case Delimiter::NotOne:
            from = at + 1;
            continue;
        case Delimiter::Next:
        case Delimiter::Closing:
            // closing tells read() to stop after this part. The delimiter, its padding and its
            // CRLF are removed, so the buffer then starts at the next part's head.
            closing = buffer_.at(at + delimiter_.size()) == '-';
            if (!take(buffer_.left(at)))
                return false;
            buffer_.remove(0, at + delimiter_.size() + length);
            return true;
        }
    }
}

// Throws away everything before the first delimiter. A body that holds only a closing delimiter
// leaves closing set and the form empty.
bool MultipartReader::skipPreamble(bool& closing) {
    return readContent([](const QByteArray&) { return true; }, closing);
}

bool MultipartReader::readPart(HttpForm& form, bool& closing) {
    // A buffer that starts with CRLF is a part with no header lines; that empty head then fails
    // below for lack of Content-Disposition.
    qsizetype headEnd = buffer_.startsWith("\r\n") ? 0 : buffer_.indexOf("\r\n\r\n");
    // Reads more until the blank line appears or more than MaxPartHeadBytes are buffered.
    while (headEnd < 0 && buffer_.size() <= MaxPartHeadBytes && more())
        headEnd = buffer_.indexOf("\r\n\r\n");
    if (headEnd < 0 || headEnd > MaxPartHeadBytes)
        return fail(u"a form part whose head does not end"_s);
    const QByteArray head = buffer_.left(headEnd);
    buffer_.remove(0, headEnd + (headEnd == 0 ? 2 : 4));
    std::optional<HeaderValue> disposition;
    // Once the CRLF pairs are removed, any CR or LF left over was a bare line break.
    if (QByteArray(head).replace("\r\n", "").contains('\n') ||
        QByteArray(head).replace("\r\n", "").contains('\r'))
        return fail(u"a form part's head with a bare line break"_s);
    for (const QByteArray& text : QByteArray(head).replace("\r\n", "\n").split('\n')) {
        if (text.isEmpty())
            continue;
        const qsizetype colon = text.indexOf(':');
        // A line starting with whitespace would be a folded continuation and is refused, as is a
        // line with no name before ':'.
        if (colon <= 0 || text.startsWith(' ') || text.startsWith('\t'))
            return fail(u"a form part's head line without a name"_s);
        // Only Content-Disposition is used, and a later one replaces an earlier one. An
        // unterminated quote makes ReadHeaderValue give no value, which fails the check below.
        if (text.left(colon).trimmed().toLower() == "content-disposition")
            disposition = ReadHeaderValue(text.mid(colon + 1));
    }
    if (!disposition || disposition->type != "form-data" || !disposition->has("name"))
        return fail(u"a form part without a form-data name"_s);
    const std::optional<QString> name = utf8(disposition->parameter("name"));
    if (!name)
        return fail(u"a form field name that is not UTF-8"_s);
    // Counted only once the name is known; each part counts, whether it is a text field or a file.
    if (++parts_ > limits_.maxFormFields)
        return fail(u"a form of more than %1 fields"_s.arg(limits_.maxFormFields));

    // Neither form of filename parameter is present, so this is a text field, and its size is
    // checked as it streams.
    if (!disposition->has("filename") && !disposition->has("filename*")) {
        QByteArray value;
        const auto take = [&](const QByteArray& piece) {
            value += piece;
            // fail() returns false, so passing the limit both stops the read and records the
            // reason.
            return value.size() <= limits_.maxFormFieldBytes ||
                   fail(u"a form field of more than %1 bytes"_s.arg(limits_.maxFormFieldBytes));
        };
        if (!readContent(take, closing))
            return false;
        const std::optional<QString> text = utf8(value);
        if (!text)
            return fail(u"a form field that is not UTF-8"_s);
        form.fields.insert(*name, *text);
        return true;
    }

    // filename* is used when it decodes; otherwise the plain filename parameter is used. An absent
    // filename* reads as empty, which extendedValue rejects.
    std::optional<QString> fileName = extendedValue(disposition->parameter("filename*"));
    if (!fileName)
        fileName = utf8(disposition->parameter("filename"));
    if (!fileName)
        return fail(u"a file name that is not UTF-8"_s);
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + u"/mvpda-upload-XXXXXX"_s);
    // The upload has to outlive this QTemporaryFile object, so automatic removal is turned off;
    // the path is removed later by RemoveFormFiles, or here on failure.
    file->setAutoRemove(false);
    if (!file->open())
        return fail(u"no file for an upload: "_s + file->errorString());
    // Only the last segment of the client's file name is kept; size counts bytes as they are
    // written.
    HttpUpload upload{lastSegment(*fileName), file->fileName(), 0};
    const auto take = [&](const QByteArray& piece) {
        upload.size += piece.size();
        return file->write(piece) == piece.size() ||
               fail(u"an upload could not be stored: "_s + file->errorString());
    };
    // The file is closed whether or not the read succeeded.
    const bool read = readContent(take, closing) && file->flush();
    file->close();
    // A file input left empty sends a part without a name and content.
    if (!read || (upload.fileName.isEmpty() && upload.size == 0)) {
        // On failure the partial upload is removed and false is returned; an empty file input is
        // removed too, but returns true and adds nothing.
        QFile::remove(upload.file);
        return read;
    }
    // Any upload already stored under this name has its file removed before the new one is
    // inserted.
    if (const auto replaced = form.files.constFind(*name); replaced != form.files.constEnd())
        QFile::remove(replaced->file);
    form.files.insert(*name, upload);
    return true;
}

// Reads parts until a closing delimiter. On any failure, the files of parts already taken are
// removed and problem_ is handed out; a failing part's own file was already removed in readPart.
std::optional<HttpForm> MultipartReader::read(QString& problem) {
    HttpForm form;
    bool closing = false;
    bool read = skipPreamble(closing);
    while (read && !closing)
        read = readPart(form, closing);
    if (!read) {
        RemoveFormFiles(form);
        problem = problem_;
        return std::nullopt;
    }
    return form;
}

} // namespace

// The first match wins. An absent parameter gives an empty array, the same as an empty value, so
// has() is needed to tell them apart.
QByteArray HeaderValue::parameter(const QByteArray& name) const {
    for (const auto& [key, value] : parameters)
        if (key == name)
            return value;
    return {};
}

bool HeaderValue::has(const QByteArray& name) const {
    return std::any_of(parameters.begin(), parameters.end(),
                       [&](const auto& parameter) { return parameter.first == name; });
}

// Scans parameter by parameter from each ';'. A segment with no '=' before the next ';' is
// skipped, names are lower-cased, and quoted values lose their quotes and backslash escapes.
// `form-data; name="a\"b"; filename=x.txt` gives type form-data, name a"b and filename x.txt.
std::optional<HeaderValue> ReadHeaderValue(const QByteArray& value) {
    HeaderValue read;
    qsizetype at = value.indexOf(';');
    read.type = value.left(at < 0 ? value.size() : at).trimmed().toLower();
    while (at >= 0 && at < value.size()) {
        ++at; // past ';'
        const qsizetype equals = value.indexOf('=', at);
        const qsizetype semicolon = value.indexOf(';', at);
        if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
            at = semicolon;
            continue;
        }
        const QByteArray name = value.mid(at, equals - at).trimmed().toLower();
        at = equals + 1;
        while (at < value.size() && value.at(at) == ' ')
            ++at;
        QByteArray text;
        if (at < value.size() && value.at(at) == '"') {
            ++at;
            for (;; ++at) {
                if (at >= value.size())
                    return std::nullopt;
                if (value.at(at) == '"')
                    break;
                if (value.at(at) == '\\' && at + 1 < value.size())
                    ++at;
                text += value.at(at);
            }
            // Anything after the closing quote, up to the next ';', is ignored.
            at = value.indexOf(';', at);
        } else {
            const qsizetype end = value.indexOf(';', at);
            text = value.mid(at, end < 0 ? -1 : end - at).trimmed();
            at = end;
        }
        // A parameter with an empty name, as in "; =x", is dropped.
        if (!name.isEmpty())
            read.parameters << qMakePair(name, text);
    }
    return read;
}

std::optional<HttpForm> ReadHttpForm(const HttpRequest& request, const HttpLimits& limits,
                                     QString& problem) {
    // An empty body, or no spooled file, gives an empty form whatever the Content-Type.
    if (request.bodyLength == 0 || request.bodyFile.isEmpty())
        return HttpForm{};
    const std::optional<HeaderValue> type = ReadHeaderValue(request.header("content-type"));
    QFile body(request.bodyFile);
    if (!body.open(QIODevice::ReadOnly)) {
        problem = u"cannot read the request body: "_s + body.errorString();
        return std::nullopt;
    }
    if (type && type->type == "application/x-www-form-urlencoded") {
        // Checked before the body is read into memory; with the default limits the cap is 100 × 64
        // KiB = 6400 KiB.
        if (body.size() > qint64(limits.maxFormFields) * limits.maxFormFieldBytes) {
            problem = u"a form of more than %1 bytes"_s.arg(qint64(limits.maxFormFields) *
                                                            limits.maxFormFieldBytes);
            return std::nullopt;
        }
        return readUrlEncoded(body.readAll(), limits, problem);
    }
    if (type && type->type == "multipart/form-data") {
        const QByteArray boundary = type->parameter("boundary");
        if (!isBoundary(boundary)) {
            problem = u"a multipart form without a usable boundary"_s;
            return std::nullopt;
        }
        return MultipartReader(body, boundary, limits).read(problem);
    }
    problem = u"a body that is not a form"_s;
    return std::nullopt;
}

// Removes every upload's file; the form's values are left as they are.
void RemoveFormFiles(const HttpForm& form) {
    for (const HttpUpload& upload : form.files)
        QFile::remove(upload.file);
}

} // namespace mvpda::server
