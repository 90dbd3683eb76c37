// The frame reader that both ends of the link use: received bytes, in chunks, go through
// FrameCutter, and every piece it cuts through ParseFrame in the terminal's and the server's
// encoding.
//
// Input: byte 0 is the chunk size (0: the whole stream in one chunk), byte 1 sets the cutter's
// limit (16 to 4,096 bytes, so that dropping a runaway frame is reached); the rest is the stream.

#include "link/base/cp949.h"
#include "link/base/frame.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace mvpda;

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "frame reader: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const qsizetype chunkSize = data[0] == 0 ? qsizetype(size) : qsizetype(data[0]);
    const qsizetype limit = 16 * (qsizetype(data[1]) + 1);
    const QByteArray stream(reinterpret_cast<const char*>(data) + 2, qsizetype(size) - 2);

    FrameCutter cutter(limit);
    for (qsizetype at = 0; at < stream.size(); at += chunkSize) {
        const QByteArray chunk = stream.mid(at, chunkSize);
        cutter.append(chunk);
        while (const auto piece = cutter.CutFrame()) {
            if (piece->indexOf(ETX) != piece->size() - 1)
                fail("a piece does not end at its first ETX");
            for (const auto decode : {&FromCp949, &FromUtf8}) {
                if (const auto frame = ParseFrame(*piece, decode))
                    FrameFields(frame->data, 24);
            }
        }
        // What waits for its ETX holds none, and no more than the limit or the chunk that
        // brought it.
        const QByteArray pending = cutter.pending();
        if (pending.contains(ETX))
            fail("an ETX was left uncut");
        if (pending.size() > std::max(limit, chunk.size()))
            fail("the pending bytes outgrew the limit");
    }
    return 0;
}
