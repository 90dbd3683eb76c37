#pragma once

#include <QString>

#include <optional>

namespace mvpda {

// The PC's answer to a slip check: the number of boxes on the slip (below 1: not known there),
// then the item code, the item name and the traceability number.
struct SlipAnswer {
    int boxes = 0;
    QString itemCd;
    QString itemNm;
    QString idNo;
};

// No value when the first field is missing or not a whole number.
std::optional<SlipAnswer> ParseSlipAnswer(const QString& replyText);

} // namespace mvpda
