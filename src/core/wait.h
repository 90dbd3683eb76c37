#pragma once

#include <functional>

namespace mvpda {

// Keeps handling events (timers, socket, screens) until `ms` milliseconds have passed.
void Delay(int ms);
// Keeps handling events until `done` holds. Something that runs meanwhile (a frame handler, a
// timer) must make it hold.
void WaitUntil(const std::function<bool()>& done);

} // namespace mvpda
