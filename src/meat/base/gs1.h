#pragma once

#include "core/fixed.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace mvpda {

// One field of a GS1-128 label: its application identifier ("01", "3102", "251") and its value.
struct Gs1Element {
    QString ai;
    QString value;
};

struct Gs1Label {
    QList<Gs1Element> elements; // in scanned order, those of AIs without a rule included

    // The value of that exact AI, empty when missing (a weight: netWeightKg).
    QString value(QStringView ai) const;
    // The net weight of AI 3100..3105 with its decimal point applied; five decimals are rounded
    // to four, half to even.
    std::optional<Fixed> netWeightKg() const;
    // AI 251, in Korea the cattle traceability number; empty when missing.
    QString traceabilityNo() const;
    // One short line (at most 28 characters) for the screen: the weight, one date and the lot,
    // e.g. "12.34kg 포장 26.12.01 LOT A1".
    QString describe() const;
};

struct Gs1Result {
    enum class Kind { NotGs1, Label, Malformed };
    Kind kind = Kind::NotGs1;
    Gs1Label label; // when Label
    QString reason; // when Malformed: a short Korean reason naming the AI, "(01) 검증번호 오류"
};

// A scan is claimed as GS1 when it starts with a GS1 symbology identifier ("]C1" GS1-128, "]e0"
// GS1 DataBar, "]d2" GS1 DataMatrix, "]Q3" GS1 QR) or contains a GS (0x1D, FNC1 as scanners send
// it); it is then a Label or Malformed. An AI the reader has no rule for is read by GS1's rule of
// predefined lengths (AIs led by 00-04, 11-20, 31-36 and 41 have values of a fixed number of
// digits, every other value runs to the next GS) and kept as it is, so that the fields after it
// are read. Without those marks a scan is a Label only when it parses completely with AIs the
// reader has rules for, every check digit is valid, it names a product (AI 01 or 02) and carries
// at least one field more; anything else is NotGs1, a plain barcode.
//
// A variable-length field ends at a GS or at the end of the scan. A field typed without its GS
// therefore takes in what follows it: as its value when that fits its length and characters,
// otherwise the label is Malformed (over-long field).
Gs1Result ReadGs1(const QString& scan);

// The GS1 check digit (mod 10, weights 3 and 1 from the right) of a run of digits.
QChar Gs1CheckDigit(QStringView digits);

} // namespace mvpda
