/*
 * PlayAlarm first calls the observer set by SetAlarmObserver. It then plays the terminal's alarm
 * file through a single sound effect that is created once and reused.
 */
#include "alarm.h"

#include "terminal/terminal.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace mvpda {

namespace {
std::function<void()> alarmObserver;
}

void SetAlarmObserver(std::function<void()> observer) {
    alarmObserver = std::move(observer);
}

void PlayAlarm(const Terminal& terminal) {
    if (alarmObserver)
        alarmObserver();
    const QString file = terminal.NativePath(QStringLiteral("\\Flash Disk\\Mivo\\alarm.wav"));
    if (!QFileInfo::exists(file))
        return;
    // The effect is created only at the first call that finds the file.
    static QSoundEffect* effect = nullptr;
    if (!effect)
        effect = new QSoundEffect();
    effect->setSource(QUrl::fromLocalFile(file));
    effect->play();
}

} // namespace mvpda
