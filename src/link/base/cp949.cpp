#include "cp949.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace mvpda {

// Windows code page 949 (Unified Hangul Code). ICU's "CP949" is IBM's 949, which encodes the
// syllables outside KS X 1001 differently ("똠" is 8C 63 on Windows, AF FE there).
constexpr char CodePage949[] = "windows-949";

// Opening a converter costs far more than converting one frame, and a download converts every
// row: each thread keeps one of each.
QString FromCp949(const QByteArray& bytes) {
    // Codes and numbers are ASCII, which the code page keeps as it is; the converter costs more.
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    thread_local QStringDecoder decoder(CodePage949);
    decoder.resetState();
    return decoder.decode(bytes);
}

QByteArray ToCp949(const QString& text) {
    thread_local QStringEncoder encoder(CodePage949);
    encoder.resetState();
    return encoder.encode(text);
}

QString FromUtf8(const QByteArray& bytes) {
    return QString::fromUtf8(bytes);
}

} // namespace mvpda
