/*
 * Picks a shelf label's symbology from the code's length and its GS1 check digit.
 */
#include "symbology.h"

#include <algorithm>

namespace mvpda::server::labels {

namespace {

bool allDigits(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

bool HasValidCheckDigit(const QString& digits) {
    if (digits.size() < 2 || !allDigits(digits))
        return false;
    // From the right, leaving out the check digit: weights 3, 1, 3, ...
    int sum = 0;
    const qsizetype payload = digits.size() - 1;
    for (qsizetype i = 0; i < payload; ++i)
        sum += digits.at(payload - 1 - i).digitValue() * (i % 2 == 0 ? 3 : 1);
    return (10 - sum % 10) % 10 == digits.back().digitValue();
}

Symbology SymbologyFor(const QString& code) {
    if (code.size() == 13 && HasValidCheckDigit(code))
        return Symbology::Ean13;
    if (code.size() == 8 && HasValidCheckDigit(code))
        return Symbology::Ean8;
    // Any other length, such as 12 digits, or a wrong check digit falls through to Code 128.
    return Symbology::Code128;
}

} // namespace mvpda::server::labels
