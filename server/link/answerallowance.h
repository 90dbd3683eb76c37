#pragma once

#include <QtGlobal>

#include <algorithm>

namespace mvpda::server {

// How many bytes of answers may wait in the server's memory for one terminal that is taking a
// master download. It starts at the connection's bound `least`. Once the terminal has taken more
// of the download than the system's socket buffers hold for a terminal that reads nothing
// (`proof`), it is reading: each time the allowance held the server back and the terminal has
// then taken as much again, the allowance doubles, up to `most`, so that the server works ahead
// while the terminal stores what it has. A terminal that takes nothing for a while is held at
// `least` again.
class AnswerAllowance {
public:
    AnswerAllowance(qsizetype least, qsizetype most, qsizetype proof)
        : least_(least), most_(std::max(most, least)), proof_(proof), bytes_(least) {}

    qsizetype bytes() const { return bytes_; }
    // The answers waiting reached the allowance: the server waits for the terminal.
    void heldBack() { heldBack_ = true; }
    // The terminal took `bytes` more.
    void taken(qsizetype bytes);
    // The terminal took nothing for a while, or the download ended: back to `least`.
    void reset();

private:
    qsizetype least_;
    qsizetype most_;
    qsizetype proof_;
    qsizetype bytes_;
    qsizetype takenInAll_ = 0;
    qsizetype takenSinceHeld_ = 0;
    bool heldBack_ = false;
};

} // namespace mvpda::server
