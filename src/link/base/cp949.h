#pragma once

#include <QByteArray>
#include <QString>

namespace mvpda {

// The PC's Korean ANSI code page. Bytes the code page cannot read become U+FFFD.
QString FromCp949(const QByteArray& bytes);
QByteArray ToCp949(const QString& text);
QString FromUtf8(const QByteArray& bytes);

} // namespace mvpda
