#pragma once

#include "link/base/frame.h"

#include <optional>

namespace mvpda::server {

// One piece cut from a terminal's stream (up to and including an ETX), read as UTF-8.
struct IncomingPiece {
    std::optional<Frame> frame;
    QString problem;          // what was wrong with the piece, for the log; empty when nothing was
    int invalidTextField = 0; // the first field (from 1) of the data that is not UTF-8; 0: none
};

IncomingPiece ReadPiece(const QByteArray& piece);
// Bytes as a log can show them: control characters as <STX>, <SOH>, <ETX>, <EOT> or \xNN, cut
// after `limit` bytes.
QString Printable(const QByteArray& bytes, qsizetype limit = 80);

} // namespace mvpda::server
