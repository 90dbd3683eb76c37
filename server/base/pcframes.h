#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mvpda::server {

// A frame as the server sends it: code and data in the PC's code page (CP949).
QByteArray PcFrame(const QString& code, const QString& data);
// A row frame: every field followed by EOT.
QByteArray PcRowFrame(const QString& code, const QStringList& fields);

} // namespace mvpda::server
