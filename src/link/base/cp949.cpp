#include "cp949.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace mvpda {

QString FromCp949(const QByteArray& bytes) {
    QStringDecoder decoder("CP949");
    return decoder.decode(bytes);
}

QByteArray ToCp949(const QString& text) {
    QStringEncoder encoder("CP949");
    return encoder.encode(text);
}

QString FromUtf8(const QByteArray& bytes) {
    return QString::fromUtf8(bytes);
}

} // namespace mvpda
