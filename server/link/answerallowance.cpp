#include "answerallowance.h"

#include <algorithm>

namespace mvpda::server {

void AnswerAllowance::taken(qsizetype bytes) {
    takenInAll_ += bytes;
    if (!heldBack_)
        return;
    takenSinceHeld_ += bytes;
    // Growth needs both proof in total and a full allowance taken since the hold; clearing the
    // hold makes the next doubling wait for another one.
    if (takenInAll_ < proof_ || takenSinceHeld_ < bytes_)
        return;
    heldBack_ = false;
    takenSinceHeld_ = 0;
    bytes_ = std::min(bytes_ * 2, most_);
}

void AnswerAllowance::reset() {
    bytes_ = least_;
    takenInAll_ = 0;
    takenSinceHeld_ = 0;
    heldBack_ = false;
}

} // namespace mvpda::server
