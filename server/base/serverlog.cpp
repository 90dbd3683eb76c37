/*
 * Wraps a log so that concurrent callers take turns, and escapes a line for showing on a console.
 */
#include "serverlog.h"

#include "controlchars.h"

#include <QMutex>

#include <memory>

namespace mvpda::server {

ServerLog Serialized(ServerLog log) {
    auto mutex = std::make_shared<QMutex>();
    // The mutex is shared by every copy of the returned function, so copies still exclude one
    // another.
    return [mutex, log = std::move(log)](const QString& line) {
        const QMutexLocker lock(mutex.get());
        log(line);
    };
}

QString ConsoleText(const QString& line) {
    QString text;
    text.reserve(line.size());
    for (const QChar c : line) {
        if (c.category() == QChar::Other_Control)
            text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else if (IsControlCharacter(c))
            text += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text;
}

} // namespace mvpda::server
