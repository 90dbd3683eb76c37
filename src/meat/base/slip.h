#pragma once

#include "core/fixed.h"

#include <QString>

namespace mvpda {

// What a scanned production slip says. A slip is 24 characters: two letters, the production
// date yymmdd, a six-digit code whose first digit is its kind (2: item code, 4: standard part
// code whose first two and four digits are the meat kind and sub-kind), the weight in grams
// (six digits) and four more digits.
struct SlipReading {
    enum class Status {
        Decoded,
        // Another firm's barcode (or a slip of a bad date or kind): recorded without codes.
        Foreign,
        // A slip of a good date and kind whose digits cannot be read: not to be recorded.
        Unreadable,
    };

    Status status = Status::Foreign;
    int kind = 0;
    QString itemCd;
    QString partCd;
    QString bigCd;
    QString yukCd;
    Fixed weightKg;
};

inline constexpr int SlipLength = 24;

SlipReading ReadSlip(const QString& scan);

} // namespace mvpda
