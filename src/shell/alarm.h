#pragma once

#include <functional>

namespace mvpda {

class Terminal;

// Plays "alarm.wav" of the folder "\Flash Disk\Mivo\" when it exists; otherwise nothing.
void PlayAlarm(const Terminal& terminal);
// Called at every PlayAlarm, whether or not a sound could be played.
void SetAlarmObserver(std::function<void()> observer);

} // namespace mvpda
