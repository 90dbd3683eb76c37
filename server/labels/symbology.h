#pragma once

#include <QString>

namespace mvpda::server::labels {

enum class Symbology { Ean13, Ean8, Code128 };

// The symbol a shelf label carries for an item code: EAN-13 for 13 digits and EAN-8 for 8
// digits, each only with a valid check digit; every other code as Code 128.
Symbology SymbologyFor(const QString& code);
// The GS1 check digit rule over all digits of `digits`, the last one being the check digit.
bool HasValidCheckDigit(const QString& digits);

} // namespace mvpda::server::labels
