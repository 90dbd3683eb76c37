/*
 * Answers three questions about the handheld the program runs on: whether another instance already
 * runs, which IPv4 addresses the host has, and how full the battery is. The instance check hands
 * its lock to the caller, who must keep it alive for as long as this instance should count as
 * running. The other two read the system afresh on each call.
 */
#include "device.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>

namespace mvpda {

bool IsAlreadyRunning(const QString& root, const QString& name, std::unique_ptr<QLockFile>& held) {
    auto lock = std::make_unique<QLockFile>(QDir(root).filePath(name + QStringLiteral(".lock")));
    lock->setStaleLockTime(0); // only a dead owner's lock is stale
    // If the root folder cannot be created, the instance counts as not running and no lock is
    // held.
    if (!QDir().mkpath(root))
        return false; // the folders step reports what cannot be created
    // Any failure other than a lock held by someone else also counts as not running, and `held` is
    // left untouched.
    if (!lock->tryLock(0))
        return lock->error() == QLockFile::LockFailedError;
    held = std::move(lock);
    return false;
}

QString GetLocalIp() {
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    if (info.error() != QHostInfo::NoError)
        return QString();
    QStringList addresses;
    for (const QHostAddress& address : info.addresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            addresses << address.toString();
    return addresses.join(u' ');
}

int BatteryPercent() {
    const QDir supplies(QStringLiteral("/sys/class/power_supply"));
    for (const QString& entry : supplies.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile type(supplies.filePath(entry + QStringLiteral("/type")));
        if (!type.open(QIODevice::ReadOnly) || type.readAll().trimmed() != "Battery")
            continue;
        QFile capacity(supplies.filePath(entry + QStringLiteral("/capacity")));
        bool ok = false;
        const int percent =
            capacity.open(QIODevice::ReadOnly) ? capacity.readAll().trimmed().toInt(&ok) : 0;
        if (ok)
            return percent;
    }
    return 100;
}

} // namespace mvpda
