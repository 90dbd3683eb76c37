#pragma once

#include "fixed.h"

namespace mvpda {

// The whole part of (value x 100 + 0.5), divided by 100: not symmetric for negative values.
Fixed RoundTo2(Fixed value);
// Sale price for a margin taken on the sale price, a multiple of 10; 0 for a rate of 100 or more.
Fixed SalePriceFromMargin(double buy, double rate);
// Margin on the sale price in percent, two decimals, never below -100.
Fixed MarginRate(double buy, double sale);
// The 10 % VAT contained in a tax-inclusive amount, two decimals.
Fixed VatPart(double amount);

} // namespace mvpda
