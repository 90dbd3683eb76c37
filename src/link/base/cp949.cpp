#include "cp949.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace mvpda {

// Windows code page 949 (Unified Hangul Code). ICU's "CP949" is IBM's 949, which encodes the
// syllables outside KS X 1001 differently ("똠" is 8C 63 on Windows, AF FE there).
constexpr char CodePage949[] = "windows-949";

// Opening a converter costs far more than converting one frame, and a download converts every
// row: each thread keeps one of each.
QString FromCp949(const QByteArray& bytes) {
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
