/*
 * Appends one timestamped line to the log file of the day.
 */
#include "applog.h"

#include "paths.h"
#include "text.h"

#include <QDateTime>
#include <QFile>

namespace mvpda {

bool WriteLog(const QString& text) {
    const QDateTime now = QDateTime::currentDateTime();
    // The file name and the line's time come from the same moment, so a line written at midnight
    // lands in that day's file.
    const QString name = NativePath(Paths().logDir) + now.toString(QStringLiteral("yyyyMMdd")) +
                         QStringLiteral(".log");
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray line =
        (TimeText(now) + QStringLiteral(" : ") + text + QStringLiteral("\r\n")).toUtf8();
    return file.write(line) == line.size();
}

} // namespace mvpda
