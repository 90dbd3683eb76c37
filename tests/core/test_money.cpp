/*
 * Rows pair inputs with expected results for the margin, VAT and rounding helpers in money.h.
 * Every comparison is made on Fixed values, so expected figures are passed through
 * Fixed::fromWhole or Fixed::fromDouble first.
 */
#include "core/money.h"

#include <QTest>

using namespace mvpda;

class TestMoney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void salePriceFromMargin_data() {
        QTest::addColumn<double>("buy");
        QTest::addColumn<double>("rate");
        QTest::addColumn<qint64>("sale");
        // The sale price is buy / (1 - rate/100), rounded to tens with halves to even. So 1000 at
        // 25 gives 1333.33, shown as 1330; 996 at 20 gives 1245, shown as 1240; 1004 at 20 gives
        // 1255, shown as 1260. A rate of 100 or more, or a buy price of 0, gives 0.
        QTest::newRow("1000 at 20") << 1000.0 << 20.0 << qint64(1250);
        QTest::newRow("1000 at 25") << 1000.0 << 25.0 << qint64(1330);
        QTest::newRow("1000 at 30") << 1000.0 << 30.0 << qint64(1430);
        QTest::newRow("900 at 25") << 900.0 << 25.0 << qint64(1200);
        QTest::newRow("996 at 20: 1245 halves to even") << 996.0 << 20.0 << qint64(1240);
        QTest::newRow("1004 at 20: 1255 halves to even") << 1004.0 << 20.0 << qint64(1260);
        QTest::newRow("rate 100") << 1000.0 << 100.0 << qint64(0);
        QTest::newRow("rate above 100") << 1000.0 << 150.0 << qint64(0);
        QTest::newRow("buy 0") << 0.0 << 20.0 << qint64(0);
    }
    void salePriceFromMargin() {
        QFETCH(double, buy);
        QFETCH(double, rate);
        QFETCH(qint64, sale);
        QCOMPARE(SalePriceFromMargin(buy, rate), Fixed::fromWhole(sale));
    }

    void marginRate_data() {
        QTest::addColumn<double>("buy");
        QTest::addColumn<double>("sale");
        QTest::addColumn<double>("rate");
        // The rate is (sale - buy) / sale * 100 at two decimals: 330/1330 gives 24.81. A rate of
        // -200 is floored to -100, and a sale of zero or below gives 0. Ties go upward: +0.005
        // becomes 0.01 and -0.005 becomes 0.00.
        QTest::newRow("1000/1250") << 1000.0 << 1250.0 << 20.00;
        QTest::newRow("1000/1330") << 1000.0 << 1330.0 << 24.81;
        QTest::newRow("1000/1500") << 1000.0 << 1500.0 << 33.33;
        QTest::newRow("3000/1000 floors at -100") << 3000.0 << 1000.0 << -100.00;
        QTest::newRow("sale 0") << 1000.0 << 0.0 << 0.0;
        QTest::newRow("negative sale") << 1000.0 << -5.0 << 0.0;
        QTest::newRow("exact half goes up") << 999.95 << 1000.0 << 0.01;
        QTest::newRow("negative half goes up") << 1000.05 << 1000.0 << 0.00;
    }
    void marginRate() {
        QFETCH(double, buy);
        QFETCH(double, sale);
        QFETCH(double, rate);
        QCOMPARE(MarginRate(buy, sale), Fixed::fromDouble(rate));
    }

    void vatPart_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("vat");
        // The VAT part is amount / 11: 1000 gives 90.909, shown as 90.91. A negative amount comes
        // out nearer zero (-340.90), so a refund's VAT is not the negation of the matching sale's
        // VAT.
        QTest::newRow("11000") << 11000.0 << 1000.00;
        QTest::newRow("1000") << 1000.0 << 90.91;
        QTest::newRow("3750") << 3750.0 << 340.91;
        QTest::newRow("-3750 is not symmetric") << -3750.0 << -340.90;
        QTest::newRow("0") << 0.0 << 0.0;
    }
    void vatPart() {
        QFETCH(double, amount);
        QFETCH(double, vat);
        QCOMPARE(VatPart(amount), Fixed::fromDouble(vat));
    }

    void roundTo2_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        // Positive halves round up (1.005 becomes 1.01), while negatives are cut toward zero
        // (-1.005 becomes -1.00, -340.9091 becomes -340.90).
        QTest::newRow("up at half") << 1.005 << 1.01;
        QTest::newRow("down") << 12.344 << 12.34;
        QTest::newRow("negative half truncates toward zero") << -1.005 << -1.00;
        QTest::newRow("negative") << -340.9091 << -340.90;
    }
    void roundTo2() {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(RoundTo2(Fixed::fromDouble(value)), Fixed::fromDouble(rounded));
    }
};

QTEST_APPLESS_MAIN(TestMoney)
#include "test_money.moc"
