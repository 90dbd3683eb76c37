/*
 * Splits the PC's EOT-separated reply to a slip check into a SlipAnswer, and gives no value unless
 * the reply's first field is a whole number.
 */
#include "slipanswer.h"

#include "core/text.h"
#include "link/base/frame.h"

namespace mvpda {

std::optional<SlipAnswer> ParseSlipAnswer(const QString& replyText) {
    const QChar separator = QLatin1Char(EOT);
    const QString first = GetField(replyText, separator, 1);
    bool whole = false;
    const int boxes = first.toInt(&whole);
    // Both checks must pass, so a first field that is empty or has a fraction (for example "1.5")
    // gives no value.
    if (!IsNumeric(first) || !whole)
        return std::nullopt;
    return SlipAnswer{boxes, GetField(replyText, separator, 2), GetField(replyText, separator, 3),
                      GetField(replyText, separator, 4)};
}

} // namespace mvpda
