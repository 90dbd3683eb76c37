/*
 * Price and tax arithmetic on Fixed values, with each function rounding in its own way.
 */
#include "money.h"

namespace mvpda {

Fixed RoundTo2(Fixed value) {
    // value x 100 + 0.5, as hundredths of the raw value; division truncates toward zero.
    const __int128 shifted = static_cast<__int128>(value.raw()) * 100 + Fixed::Scale / 2;
    const __int128 hundredths = shifted / Fixed::Scale;
    return Fixed::fromRaw(static_cast<std::int64_t>(hundredths * (Fixed::Scale / 100)));
}

Fixed SalePriceFromMargin(double buy, double rate) {
    if (rate >= 100)
        return Fixed();
    // Rounded in three steps, to hundredths, to a whole number and to tens: buy 1000 at rate 30
    // gives 1428.5714, then 1428.57, 1429 and 1430.
    const Fixed x = Fixed::fromDouble(buy * 100 / (100 - rate));
    const std::int64_t twoDecimals = roundRawHalfEven(x.raw(), 100);
    const std::int64_t whole = roundRawHalfEven(twoDecimals, Fixed::Scale);
    return Fixed::fromRaw(roundRawHalfEven(whole, 10 * Fixed::Scale));
}

Fixed MarginRate(double buy, double sale) {
    if (!(sale > 0))
        return Fixed();
    const Fixed difference = Fixed::fromDouble(sale - buy);
    const Fixed rate = Fixed::fromDouble(difference.toDouble() / sale * 100);
    // Two decimals, an exact half going toward plus infinity.
    std::int64_t hundredths = rate.raw() / 100;
    std::int64_t remainder = rate.raw() % 100;
    // Turning truncation into a floor keeps the remainder between 0 and 99: raw -12345 becomes
    // -124 with remainder 55, which rounds up to -1.23.
    if (remainder < 0) {
        remainder += 100;
        --hundredths;
    }
    if (remainder >= 50)
        ++hundredths;
    const Fixed result = Fixed::fromRaw(hundredths * 100);
    const Fixed floor = Fixed::fromWhole(-100);
    return result <= floor ? floor : result;
}

Fixed VatPart(double amount) {
    return RoundTo2(Fixed::fromDouble(amount - amount / 1.1));
}

} // namespace mvpda
