// The slip decoder of meat shipments: a scan, as the scanner types it, goes through ReadSlip,
// and the PC's answer to a slip check, as the link decodes it, through ParseSlipAnswer. A slip
// that is not decoded must carry no codes and no weight, since those would be recorded.
//
// Input: the scanned text (UTF-8), which also serves as the answer's bytes (CP949).

#include "link/base/cp949.h"
#include "meat/base/slip.h"
#include "meat/base/slipanswer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace mvpda;

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "slip decoder: %s\n", what);
    std::abort();
}

// The six characters of the code at positions 9 to 14, led by the kind digit. Only the kind
// digit is checked for being a digit; the other five are taken as scanned.
bool codeOfKind(const QString& code, QChar kind) {
    return code.size() == 6 && code.front() == kind;
}

void checkSlip(const QString& scan) {
    const SlipReading reading = ReadSlip(scan);
    if (reading.status != SlipReading::Status::Decoded) {
        if (!reading.itemCd.isEmpty() || !reading.partCd.isEmpty() || !reading.bigCd.isEmpty() ||
            !reading.yukCd.isEmpty() || reading.weightKg != Fixed())
            fail("a slip that was not decoded carries codes or a weight");
        return;
    }
    if (scan.size() != SlipLength)
        fail("a slip of the wrong length was decoded");
    if (reading.kind == 2) {
        if (!codeOfKind(reading.itemCd, u'2') || !reading.partCd.isEmpty())
            fail("a kind-2 slip without its item code");
    } else if (reading.kind == 4) {
        if (!codeOfKind(reading.partCd, u'4') || !reading.itemCd.isEmpty() ||
            reading.bigCd != reading.partCd.left(2) || reading.yukCd != reading.partCd.left(4))
            fail("a kind-4 slip without its part, kind and sub-kind");
    } else {
        fail("a slip of another kind was decoded");
    }
    // Six digits of grams: 0 to 999.999 kg, rounded to two decimals.
    if (reading.weightKg < Fixed() || reading.weightKg > Fixed::fromWhole(1000))
        fail("a slip weight out of range");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkSlip(QString::fromUtf8(bytes));
    checkSlip(QString::fromLatin1(bytes));
    ParseSlipAnswer(FromCp949(bytes));
    ParseSlipAnswer(QString::fromUtf8(bytes));
    return 0;
}
