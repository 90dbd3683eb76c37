/*
 * Covers Fixed, a signed 64-bit count of ten-thousandths (raw 12344000 is 1234.4), together with
 * the text helpers around it. The areas checked are conversion from double, plain text, grouped
 * display strings, parsing with StrToNum and NormalizeNum, padded formats, and multiplication.
 * Rows pin the rounding and range edges: input ties go to even, output covers the whole qint64
 * range, and parsing refuses anything that would overflow.
 */
#include "core/fixed.h"

#include <QTest>

#include <limits>

using namespace mvpda;

class TestNumbers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromDoubleHalvesToEven_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("raw");
        // 0.00025 is 2.5 ten-thousandths and becomes 2; 0.00035 is 3.5 and becomes 4. Ties land on
        // the even raw value.
        QTest::newRow("half down to even") << 0.00025 << qint64(2);
        QTest::newRow("half up to even") << 0.00035 << qint64(4);
        QTest::newRow("negative") << -1.5 << qint64(-15000);
        QTest::newRow("plain") << 1234.4 << qint64(12344000);
    }
    void fromDoubleHalvesToEven() {
        QFETCH(double, value);
        QFETCH(qint64, raw);
        QCOMPARE(Fixed::fromDouble(value).raw(), raw);
    }

    void plainText_data() {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("text");
        // toPlainText drops trailing fraction zeros, and drops the point when the fraction is
        // zero. It keeps leading fraction zeros (10005 gives "1.0005") and prints both qint64
        // extremes, with the minimum ending in 5808.
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("whole") << qint64(12500000) << "1250";
        QTest::newRow("trailing zeros dropped") << qint64(248100) << "24.81";
        QTest::newRow("leading zeros of the fraction kept") << qint64(10005) << "1.0005";
        QTest::newRow("fraction only") << qint64(5) << "0.0005";
        QTest::newRow("negative fraction") << qint64(-4000) << "-0.4";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "922337203685477.5807";
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
    }
    void plainText() {
        QFETCH(qint64, raw);
        QFETCH(QString, text);
        QCOMPARE(Fixed::fromRaw(raw).toPlainText(), text);
    }

    // NumToStr rounds to a whole number with halves to even (1234.5 gives 1,234) and groups
    // thousands. A small negative such as -0.4 gives "0" with no sign. NumToStr2 keeps two
    // decimals, with the same tie rule: 12.345 gives 12.34.
    void numToStr_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("twoDecimals");
        QTest::newRow("zero") << 0.0 << "0"
                              << "0.00";
        QTest::newRow("thousands") << 1234.4 << "1,234"
                                   << "1,234.40";
        QTest::newRow("negative") << -1234.4 << "-1,234"
                                  << "-1,234.40";
        QTest::newRow("half to even") << 1234.5 << "1,234"
                                      << "1,234.50";
        QTest::newRow("millions") << 1234000.0 << "1,234,000"
                                  << "1,234,000.00";
        QTest::newRow("small negative") << -0.4 << "0"
                                        << "-0.40";
        QTest::newRow("weight") << 12.345 << "12"
                                << "12.34";
    }
    void numToStr() {
        QFETCH(double, value);
        QFETCH(QString, whole);
        QFETCH(QString, twoDecimals);
        QCOMPARE(NumToStr(Fixed::fromDouble(value)), whole);
        QCOMPARE(NumToStr2(Fixed::fromDouble(value)), twoDecimals);
    }

    // StrToNum ignores blanks and commas, and reads an empty or blank-only string as 0. A fifth
    // decimal rounds half to even (0.00005 gives raw 0, 0.000051 gives raw 1). It refuses letters,
    // a second point, a bare sign, and values beyond the raw range: the whole part of
    // "922337203685477.9" fits, but the fraction 9000 exceeds the 5807 left below the maximum.
    void strToNum_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("raw");
        QTest::newRow("blanks and comma") << "  1,200 " << true << qint64(12000000);
        QTest::newRow("empty") << "" << true << qint64(0);
        QTest::newRow("blanks only") << "   " << true << qint64(0);
        QTest::newRow("padded display") << "          1,250" << true << qint64(12500000);
        QTest::newRow("decimals") << "20.5" << true << qint64(205000);
        QTest::newRow("negative") << "-3,750.25" << true << qint64(-37502500);
        QTest::newRow("fifth decimal half to even") << "0.00005" << true << qint64(0);
        QTest::newRow("fifth decimal above half") << "0.000051" << true << qint64(1);
        QTest::newRow("letters") << "12a" << false << qint64(0);
        QTest::newRow("two points") << "1.2.3" << false << qint64(0);
        QTest::newRow("sign alone") << "-" << false << qint64(0);
        QTest::newRow("too large") << "99999999999999999999" << false << qint64(0);
        QTest::newRow("whole part fits, fraction overflows")
            << "922337203685477.9" << false << qint64(0);
        QTest::newRow("rounding overflows") << "922337203685477.58075" << false << qint64(0);
        QTest::newRow("largest") << "922337203685477.5807" << true
                                 << std::numeric_limits<qint64>::max();
        // The negated maximum parses exactly as -max.
        QTest::newRow("smallest negated largest")
            << "-922337203685477.5807" << true << -std::numeric_limits<qint64>::max();
        QTest::newRow("negative overflows") << "-922337203685477.9" << false << qint64(0);
    }
    void strToNum() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, raw);
        const auto value = StrToNum(text);
        QCOMPARE(value.has_value(), ok);
        if (ok)
            QCOMPARE(value->raw(), raw);
    }

    // NormalizeNum returns the parsed value as plain text, without separators or trailing zeros.
    // Unlike StrToNum, it keeps an empty input empty instead of turning it into "0"; text that is
    // not a number gives no value.
    void normalizeNum_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("empty stays empty") << ""
                                           << "";
        QTest::newRow("separators and trailing zeros") << "1,200.50"
                                                       << "1200.5";
        QTest::newRow("whole") << "  1,250 "
                               << "1250";
        QTest::newRow("zero") << "0.00"
                              << "0";
        QTest::newRow("negative") << "-340.90"
                                  << "-340.9";
    }
    void normalizeNum() {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(NormalizeNum(text).value(), plain);
    }
    void normalizeNumOfLettersGivesNothing() {
        QVERIFY(!NormalizeNum(QStringLiteral("미등록")).has_value());
    }

    // The first argument is the field width given as text; values are right-aligned in spaces, and
    // a value wider than the field is not cut. The third argument limits the digits kept, so
    // 12345.678 at 6 becomes 12345.7 and is shown as 12,345.70. FormatWhole17 uses a width of 17
    // and drops the fraction (-1234567.4 gives -1,234,567).
    void formats_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("amount padded to 19")
            << FormatWhole(QStringLiteral("19"), 1330, 12) << QStringLiteral("              1,330");
        QTest::newRow("rate two decimals")
            << FormatNum(QStringLiteral("19"), 24.81, 12) << QStringLiteral("              24.81");
        QTest::newRow("weight in 6")
            << FormatNum(QStringLiteral("6"), 12.34, 6) << QStringLiteral(" 12.34");
        QTest::newRow("wider value not cut")
            << FormatNum(QStringLiteral("6"), 1234.5, 6) << QStringLiteral("1,234.50");
        QTest::newRow("17 wide") << FormatWhole17(-1234567.4)
                                 << QStringLiteral("       -1,234,567");
        QTest::newRow("precision limits decimals")
            << FormatNum(QStringLiteral("0"), 12345.678, 6) << QStringLiteral("12,345.70");
        QTest::newRow("cost in 8")
            << FormatWhole(QStringLiteral("8"), 1000, 8) << QStringLiteral("   1,000");
    }
    void formats() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // Products are cut to four decimals toward zero: 1.0001 squared is 1.00020001 and gives raw
    // 10002, and a negative operand gives -10002. 1250 × -3 gives -3750, which is raw -37500000.
    void productDropsBeyondFourDecimals() {
        QCOMPARE((Fixed::fromDouble(1.0001) * Fixed::fromDouble(1.0001)).raw(), qint64(10002));
        QCOMPARE((Fixed::fromDouble(-1.0001) * Fixed::fromDouble(1.0001)).raw(), qint64(-10002));
        QCOMPARE((Fixed::fromWhole(1250) * Fixed::fromWhole(-3)).raw(), qint64(-37500000));
    }
};

QTEST_APPLESS_MAIN(TestNumbers)
#include "test_numbers.moc"
