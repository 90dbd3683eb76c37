// How the PC server reads what a terminal sends: the stream is cut into pieces at ETX as the
// server cuts it, and each piece, and the whole input as one piece, goes through ReadPiece. What
// it reports about a bad piece goes into the server's log, so it must not carry control
// characters from the input, and its quoting of the bytes must stay short.
//
// Input: the bytes a terminal sends.

#include "link/base/frame.h"
#include "server/link/incoming.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace mvpda;
using namespace mvpda::server;

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "server incoming: %s\n", what);
    std::abort();
}

bool printable(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

void read(const QByteArray& piece) {
    const IncomingPiece read = ReadPiece(piece);
    if (!printable(read.problem))
        fail("a log line carries a control character");
    if (read.frame)
        FrameFields(read.frame->data, 24);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray stream(reinterpret_cast<const char*>(data), qsizetype(size));
    read(stream);
    FrameCutter cutter;
    cutter.append(stream);
    while (const auto piece = cutter.CutFrame())
        read(*piece);

    for (const qsizetype limit : {0, 1, 80}) {
        const QString shown = Printable(stream, limit);
        // "<STX>" is the longest form of one byte; "..." marks the cut.
        if (shown.size() > 5 * limit + 3)
            fail("the quoted bytes run past their limit");
        for (const QChar c : shown)
            if (c.unicode() < 0x20 || c.unicode() > 0x7e)
                fail("the quoted bytes are not printable ASCII");
    }
    return 0;
}
