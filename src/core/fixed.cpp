/*
 * Implements the four-decimal fixed-point number and its text forms. Text is parsed into the raw
 * integer digit by digit, without a double in between. Display goes through formatRaw, which
 * rounds half to even with roundRawHalfEven and then groups thousands. The formatters that take
 * doubles first limit the significant digits, convert with Fixed::fromDouble and then take the
 * same path.
 */
#include "fixed.h"

#include <cfenv>
#include <cmath>
#include <iterator>
#include <limits>

namespace mvpda {

namespace {

QString groupThousands(const QString& digits) {
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit that starts a group of three counted from the right, so
        // "1234567" gets commas before positions 1 and 4 and becomes "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// Formats a raw value (times 10,000) with thousands separators and `decimals` decimals,
// rounding halves to even at the last shown decimal.
QString formatRaw(std::int64_t raw, int decimals) {
    // Decimals from 0 to 4 give a step from 10,000 down to 1 raw unit; 2 decimals give 100.
    std::int64_t step = Fixed::Scale;
    for (int i = 0; i < decimals; ++i)
        step /= 10;
    const std::int64_t rounded = roundRawHalfEven(raw, step);
    const bool negative = rounded < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - std::uint64_t(rounded) : std::uint64_t(rounded);
    // Example: raw 12345678 with 2 decimals rounds to 12345700. The whole part 1234 prints
    // "1,234", and 5700 / 100 = 57 gives "1,234.57".
    QString text = groupThousands(QString::number(magnitude / Fixed::Scale));
    if (decimals > 0) {
        const std::uint64_t fraction = (magnitude % Fixed::Scale) / step;
        text += QLatin1Char('.') + QString::number(fraction).rightJustified(decimals, u'0');
    }
    return negative ? QLatin1Char('-') + text : text;
}

QString formatDouble(const QString& width, double value, int precision, int decimals) {
    bool widthOk = false;
    const int fieldWidth = width.trimmed().toInt(&widthOk);
    if (!std::isfinite(value) || precision < 1 || precision > 18)
        return QString::number(value);
    // At most `precision` significant digits: a wider whole part cannot be shown this way.
    const double magnitude = std::fabs(value);
    // Example: 12345.678 with precision 6 and 2 decimals has 5 whole digits, so only 1 decimal is
    // kept. Raw 123456780 rounds to 123457000 and prints as "12,345.70".
    if (magnitude >= 1 && std::floor(std::log10(magnitude)) + 1 > precision)
        return QString::number(value, 'g', 17);
    const int wholeDigits = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 1;
    const int keptDecimals = std::min(decimals, std::max(0, precision - wholeDigits));
    if (magnitude * Fixed::Scale >= double(std::numeric_limits<std::int64_t>::max()))
        return QString::number(value, 'g', 17);
    std::int64_t raw = Fixed::fromDouble(value).raw();
    std::int64_t step = Fixed::Scale;
    for (int i = 0; i < keptDecimals; ++i)
        step /= 10;
    raw = roundRawHalfEven(raw, step);
    const QString text = formatRaw(raw, decimals);
    return widthOk ? text.rightJustified(fieldWidth, u' ') : text;
}

} // namespace

std::int64_t roundRawHalfEven(std::int64_t raw, std::int64_t step) {
    if (step <= 1)
        return raw;
    // Division truncates toward zero and the remainder takes the sign of raw, so the test uses
    // twice the remainder's magnitude and carries away from zero. Raw -35 with step 10 has the odd
    // quotient -3 at an exact half, so it becomes -40; raw -25 stays at -20.
    std::int64_t quotient = raw / step;
    const std::int64_t remainder = raw % step;
    const std::int64_t twice = 2 * (remainder < 0 ? -remainder : remainder);
    if (twice > step || (twice == step && quotient % 2 != 0))
        quotient += raw < 0 ? -1 : 1;
    return quotient * step;
}

Fixed Fixed::fromDouble(double value) {
    // Setting the rounding mode costs more than the rest; it is nearly always the nearest.
    const int previous = std::fegetround();
    // nearbyint rounds by the current mode, so round-to-nearest (ties to even) is forced for the
    // call and the caller's mode is restored afterwards.
    if (previous != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const double scaled = std::nearbyint(value * Scale);
    if (previous != FE_TONEAREST)
        std::fesetround(previous);
    // Casting a double outside the int64 range is undefined, so results beyond about ±9.2e18 raw
    // saturate. The low end stops one above the minimum so that it can still be negated.
    constexpr double limit = 9.2e18;
    if (!(scaled < limit))
        return fromRaw(std::numeric_limits<std::int64_t>::max());
    if (!(scaled > -limit))
        return fromRaw(std::numeric_limits<std::int64_t>::min() + 1);
    return fromRaw(static_cast<std::int64_t>(scaled));
}

// Written digit by digit into a buffer: the PC server writes every number of a master this way.
QString Fixed::toPlainText() const {
    const bool negative = raw_ < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - std::uint64_t(raw_) : std::uint64_t(raw_);
    char16_t buffer[32];
    char16_t* const end = std::end(buffer);
    char16_t* first = end;
    std::uint64_t fraction = magnitude % Scale;
    int places = 4;
    // Trailing zeros of the four decimals are dropped: raw 12005000 has fraction 5000, which
    // leaves one place holding 5, so it prints "1200.5". A zero fraction prints no point.
    while (places > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --places;
    }
    if (places > 0) {
        for (int i = 0; i < places; ++i, fraction /= 10)
            *--first = char16_t(u'0' + fraction % 10);
        *--first = u'.';
    }
    std::uint64_t whole = magnitude / Scale;
    do {
        *--first = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative)
        *--first = u'-';
    return QString(reinterpret_cast<const QChar*>(first), end - first);
}

Fixed Fixed::operator*(Fixed o) const {
    const __int128 product = static_cast<__int128>(raw_) * o.raw_;
    return fromRaw(static_cast<std::int64_t>(product / Scale));
}

QString NumToStr(Fixed value) {
    const QString text = formatRaw(value.raw(), 0);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString NumToStr2(Fixed value) {
    const QString text = formatRaw(value.raw(), 2);
    return text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text;
}

std::optional<Fixed> StrToNum(const QString& text) {
    QString plain;
    for (const QChar c : text.trimmed())
        if (!c.isSpace() && c != u',')
            plain += c;
    if (plain.isEmpty())
        return Fixed();

    int pos = 0;
    bool negative = false;
    if (plain[0] == u'-' || plain[0] == u'+') {
        negative = plain[0] == u'-';
        pos = 1;
    }
    __int128 whole = 0;
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    bool sawDigit = false;
    bool sawPoint = false;
    int roundingDigit = -1;
    bool beyondRounding = false;
    for (; pos < plain.size(); ++pos) {
        const QChar c = plain[pos];
        if (c == u'.' && !sawPoint) {
            sawPoint = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        sawDigit = true;
        const int digit = c.unicode() - u'0';
        if (!sawPoint) {
            whole = whole * 10 + digit;
            // The check runs after every whole digit, so parsing stops at the first digit that
            // pushes the value past what fits once scaled.
            if (whole > std::numeric_limits<std::int64_t>::max() / Fixed::Scale)
                return std::nullopt;
        } else if (fractionDigits < 4) {
            fraction = fraction * 10 + digit;
            ++fractionDigits;
        } else if (roundingDigit < 0) {
            roundingDigit = digit;
        } else if (digit != 0) {
            beyondRounding = true;
        }
    }
    // A lone sign or a lone point has no digit and is refused; a second point already failed the
    // digit test above.
    if (!sawDigit)
        return std::nullopt;
    while (fractionDigits < 4) {
        fraction *= 10;
        ++fractionDigits;
    }
    __int128 raw = whole * Fixed::Scale + fraction;
    // Rounds half to even on the fourth decimal: "0.00005" stays 0, "0.00015" becomes 0.0002, and
    // "0.000051" becomes 0.0001.
    if (roundingDigit > 5 || (roundingDigit == 5 && (beyondRounding || raw % 2 != 0)))
        ++raw;
    // Out of range like any other text that is no number: the value must fit in its 64 bits,
    // negated as well.
    if (raw > std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(raw);
    return Fixed::fromRaw(negative ? -value : value);
}

std::optional<QString> NormalizeNum(const QString& text) {
    // Empty text stays empty here, while text of blanks only reads as 0 and gives "0".
    if (text.isEmpty())
        return QString();
    const std::optional<Fixed> value = StrToNum(text);
    if (!value)
        return std::nullopt;
    return value->toPlainText();
}

QString FormatWhole(const QString& width, double value, int precision) {
    return formatDouble(width, value, precision, 0);
}

QString FormatWhole17(double value) {
    return FormatWhole(QStringLiteral("17"), value, 10);
}

QString FormatNum(const QString& width, double value, int precision) {
    return formatDouble(width, value, precision, 2);
}

} // namespace mvpda
