#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace mvpda {

// Amounts, prices, counts and weights: a 64-bit integer holding the value times 10,000.
class Fixed {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Fixed() = default;
    static constexpr Fixed fromRaw(std::int64_t raw) {
        Fixed f;
        f.raw_ = raw;
        return f;
    }
    static constexpr Fixed fromWhole(std::int64_t whole) { return fromRaw(whole * Scale); }
    // Multiplies by 10,000 and rounds halves to the even neighbour.
    static Fixed fromDouble(double value);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / Scale; }
    // Plain decimal text without separators or trailing zeros ("1200.5", "-3", "0").
    QString toPlainText() const;

    constexpr Fixed operator-() const { return fromRaw(-raw_); }
    constexpr Fixed operator+(Fixed o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Fixed operator-(Fixed o) const { return fromRaw(raw_ - o.raw_); }
    // The product keeps four decimals and drops the rest toward zero.
    Fixed operator*(Fixed o) const;
    constexpr auto operator<=>(const Fixed&) const = default;

private:
    std::int64_t raw_ = 0;
};

// Rounds a raw value to a multiple of `step`, an exact half going to the even multiple.
std::int64_t roundRawHalfEven(std::int64_t raw, std::int64_t step);

QString NumToStr(Fixed value);
QString NumToStr2(Fixed value);
// Blanks at both ends and every blank or comma inside are dropped; empty text is 0.
// Anything else that is not a decimal number gives no value.
std::optional<Fixed> StrToNum(const QString& text);
// Empty for empty text, otherwise the plain decimal text of StrToNum; no value for non-numbers.
std::optional<QString> NormalizeNum(const QString& text);
QString FormatWhole(const QString& width, double value, int precision);
QString FormatWhole17(double value);
QString FormatNum(const QString& width, double value, int precision);

} // namespace mvpda
