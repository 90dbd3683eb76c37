/*
 * Appends one timestamped line to the current day's file in the log folder, opening and closing
 * the file on every call.
 */
#include "eventlog.h"

#include "text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace mvpda {

bool EventLog::write(const QString& text) const {
    const QDateTime now = QDateTime::currentDateTime();
    QFile file(
        QDir(folder_).filePath(now.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log")));
    // Without this check, an unset folder would put the file in the working directory.
    if (folder_.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray line =
        (TimeText(now) + QStringLiteral(" : ") + text + QStringLiteral("\r\n")).toUtf8();
    return file.write(line) == line.size();
}

} // namespace mvpda
