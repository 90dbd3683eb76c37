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
    int kind = 0; // 2: an item code, 4: a standard part code
    QString itemCd;
    QString partCd;
    QString bigCd;
    QString yukCd;
    Fixed weightKg;
};

inline constexpr int SlipLength = 24;

// Which 24-character labels count as the plant's own slips.
enum class SlipCheck {
    // Shipments: only a slip of a valid date and of kind 2 or 4; any other is another firm's.
    OwnSlipsOnly,
    // The carcass count: every label is a slip, its date unread; a code led by "2" is an item
    // code, any other a standard part code.
    EveryLabel,
};

// A 24-character label whose weight or last four positions are not digits is Unreadable; one of
// another length is Foreign.
SlipReading ReadSlip(const QString& scan, SlipCheck check = SlipCheck::OwnSlipsOnly);

} // namespace mvpda
