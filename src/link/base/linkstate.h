#pragma once

#include <QString>

namespace mvpda {

// State of the link to the PC that screens read and the receive dispatcher sets.
inline bool Connected = false;
inline bool ProbeAnswered = false;
inline bool ProbeDone = false;
inline bool ReplyDone = false;
inline QString ReplyText;
inline bool AckReceived = false;
inline bool DownloadScreenOpen = false;

} // namespace mvpda
