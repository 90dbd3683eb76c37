#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace mvpda {

// True when another live instance holds the lock file `name` in the device root. Otherwise the
// lock is taken into `held`, which keeps it until released; a lock left by a crashed instance
// is taken over.
bool IsAlreadyRunning(const QString& root, const QString& name, std::unique_ptr<QLockFile>& held);

// Every IPv4 address of the host in dotted form, separated by single blanks.
QString GetLocalIp();

// Remaining battery charge in percent as the system reports it; 100 when it cannot tell.
int BatteryPercent();

} // namespace mvpda
