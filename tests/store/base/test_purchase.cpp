/*
 * Checks the purchase arithmetic without any screen. ComputePurchaseRow turns one PurchaseEntry
 * into the row a save writes, and EntryAmount gives the amount shown while typing. FormatAmount,
 * FormatRate, FormatMasterPrice and DayTotalsText give the display strings. The data-driven slots
 * feed numbers as text, parse them with StrToNum and compare the plain texts produced, so each
 * expectation holds the exact digits the code must keep.
 */
#include "store/base/purchase.h"

#include <QTest>

using namespace mvpda;

namespace {

Fixed num(const char* text) {
    // A literal that does not parse becomes -999999 instead of an empty optional, so a mistyped
    // expectation fails its comparison visibly and nothing empty is dereferenced.
    return StrToNum(QLatin1String(text)).value_or(Fixed::fromWhole(-999999));
}

} // namespace

// The row a purchase save records and the texts the purchase screen shows, without widgets.
class TestPurchase : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedRow_data() {
        // "before" is the quantity already recorded for the item; buyCnt, buyAmt, tax and backFg
        // are what the stored row must hold.
        QTest::addColumn<QString>("buy");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("isReturn");
        QTest::addColumn<QString>("buyCnt");
        QTest::addColumn<QString>("buyAmt");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("backFg");
        // The expected tax is one eleventh of the amount to two places: 3750 / 11 = 340.909 gives
        // 340.91.
        QTest::newRow("first receipt") << "1250"
                                       << "3"
                                       << "0" << false << "3"
                                       << "3750"
                                       << "340.91"
                                       << "0";
        // The typed quantity adds to the recorded one: 3 + 2 = 5 at 1250 is 6250, and the tax is
        // 6250 / 11 = 568.18.
        QTest::newRow("adds to the recorded") << "1250"
                                              << "2"
                                              << "3" << false << "5"
                                              << "6250"
                                              << "568.18"
                                              << "0";
        // A return with nothing recorded stores -2 and -3750 with backFg 1; for this negative
        // amount the expected tax, -340.9, lies nearer zero than -3750 / 11 = -340.909 rounded to
        // nearest.
        QTest::newRow("return on a new row") << "1875"
                                             << "2"
                                             << "0" << true << "-2"
                                             << "-3750"
                                             << "-340.9"
                                             << "1";
        // A return subtracts from the recorded count: 5 - 2 = 3 stays positive, so backFg stays 0
        // although the entry is a return.
        QTest::newRow("return below the recorded") << "1000"
                                                   << "2"
                                                   << "5" << true << "3"
                                                   << "3000"
                                                   << "272.73"
                                                   << "0";
        // 1 - 3 = -2 goes below zero, so the row becomes a return: -2000, backFg 1, tax -181.81
        // from -181.818.
        QTest::newRow("return beyond the recorded") << "1000"
                                                    << "3"
                                                    << "1" << true << "-2"
                                                    << "-2000"
                                                    << "-181.81"
                                                    << "1";
        // 333.33 × 0.5 = 166.665 keeps its third decimal and is not rounded to two places.
        QTest::newRow("product keeps four decimals") << "333.33"
                                                     << "0.5"
                                                     << "0" << false << "0.5"
                                                     << "166.665"
                                                     << "15.15"
                                                     << "0";
    }
    void storedRow() {
        QFETCH(QString, buy);
        QFETCH(QString, count);
        QFETCH(QString, before);
        QFETCH(bool, isReturn);
        PurchaseEntry entry;
        entry.buy = *StrToNum(buy);
        entry.count = *StrToNum(count);
        entry.prevCount = *StrToNum(before);
        entry.isReturn = isReturn;
        // Setting isEvent is why eventFg must come out "1"; nothing marks the entry as a new item,
        // so newItemFg is "0".
        entry.isEvent = true;
        const PurchaseRow row = ComputePurchaseRow(entry);
        QTEST(row.buyCnt.toPlainText(), "buyCnt");
        QTEST(row.buyAmt.toPlainText(), "buyAmt");
        QTEST(row.tax.toPlainText(), "tax");
        QTEST(row.backFg, "backFg");
        QCOMPARE(row.eventFg, QStringLiteral("1"));
        QCOMPARE(row.newItemFg, QStringLiteral("0"));
    }

    void amountWhileTyping_data() {
        QTest::addColumn<QString>("buy");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("isReturn");
        QTest::addColumn<QString>("amount");
        QTest::newRow("whole") << "1000"
                               << "3" << false << "3000";
        // 333 × 1.5 = 499.5 shows as 499: the fraction is dropped, not rounded.
        QTest::newRow("fraction cut") << "333"
                                      << "1.5" << false << "499";
        QTest::newRow("return") << "333"
                                << "1.5" << true << "-499";
        // The sign comes only from isReturn, so a typed -2 without a return still gives +2000.
        QTest::newRow("negative typed, no return") << "1000"
                                                   << "-2" << false << "2000";
    }
    void amountWhileTyping() {
        QFETCH(QString, buy);
        QFETCH(QString, count);
        QFETCH(bool, isReturn);
        QTEST(EntryAmount(*StrToNum(buy), *StrToNum(count), isReturn).toPlainText(), "amount");
    }

    void displayTexts() {
        // Amounts get thousands separators and are right-aligned to 19 characters.
        QCOMPARE(FormatAmount(num("1330")), QStringLiteral("1,330").rightJustified(19));
        QCOMPARE(FormatAmount(num("-3750")), QStringLiteral("-3,750").rightJustified(19));
        QCOMPARE(FormatRate(num("24.81")), QStringLiteral("24.81").rightJustified(19));
        // A default Fixed reads as zero and still shows two decimals.
        QCOMPARE(FormatRate(Fixed()), QStringLiteral("0.00").rightJustified(19));
        // Master prices use a narrower field of eight characters, here three spaces before
        // "1,000".
        QCOMPARE(FormatMasterPrice(num("1000")), QStringLiteral("   1,000"));
        QCOMPARE(DayTotalsText({num("1234000"), 12}), QStringLiteral("금액:1,234,000  건수:12"));
        // Empty totals show a zero amount and a zero count.
        QCOMPARE(DayTotalsText({}), QStringLiteral("금액:0  건수:0"));
    }
};

QTEST_GUILESS_MAIN(TestPurchase)
#include "test_purchase.moc"
