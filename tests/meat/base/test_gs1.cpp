/*
 * Tests ReadGs1, which sorts a scanned string into a GS1 Label with its elements, a Malformed scan
 * with a reason, or NotGs1, together with the label helpers netWeightKg, traceabilityNo and
 * describe; Gs1CheckDigit is checked apart. One data table drives readGs1: each row gives the
 * scan, the kind, the elements as "ai=value" joined by '|' or the reason, the weight as plain text
 * or "-", the traceability number and the short line. Scans led by "]C1" or "]d2" are either
 * labels or Malformed; unmarked scans are labels only when complete, checked and naming a product,
 * and NotGs1 otherwise.
 */
#include "meat/base/gs1.h"

#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// The group separator, 0x1D, ends a variable-length field when another follows; at the start of a
// scan it stands for FNC1.
const QString GS = QString(QChar(0x1D));

// The elements as "ai=value" joined by '|', to compare in one column.
QString elementsText(const Gs1Label& label) {
    QStringList parts;
    for (const Gs1Element& e : label.elements)
        parts << e.ai + u'=' + e.value;
    return parts.join(u'|');
}

} // namespace

class TestGs1 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One table: what a scan reads as, its fields or its reason, and what a label offers the
    // screens (weight, traceability number, the short line).
    void readGs1_data() {
        using Kind = Gs1Result::Kind;
        QTest::addColumn<QString>("scan");
        QTest::addColumn<Gs1Result::Kind>("kind");
        QTest::addColumn<QString>("elementsOrReason"); // fields of a Label, reason if Malformed
        QTest::addColumn<QString>("kg");               // netWeightKg, "-" when none
        QTest::addColumn<QString>("idNo");
        QTest::addColumn<QString>("line");

        // Valid labels of several layouts.
        QTest::newRow("]C1, fixed fields then lot last")
            << u"]C1010880123456789331020012341326120110A1"_s << Kind::Label
            << u"01=08801234567893|3102=001234|13=261201|10=A1"_s << u"12.34"_s << u""_s
            << u"12.34kg 포장 26.12.01 LOT A1"_s;
        QTest::newRow("]C1, traceability number last")
            << u"]C10108801234567893"_s + u"3102015200"_s + u"11261215"_s + u"251002112345678"_s
            << Kind::Label << u"01=08801234567893|3102=015200|11=261215|251=002112345678"_s
            << u"152"_s << u"002112345678"_s << u"152.00kg 생산 26.12.15"_s;
        QTest::newRow("GS ends the lot, then expiry and traceability number")
            << u"0108801234567893"_s + u"10LOT-7/B"_s + GS + u"17270131"_s + u"251"_s +
                   u"L01261215000123"_s
            << Kind::Label << u"01=08801234567893|10=LOT-7/B|17=270131|251=L01261215000123"_s
            << u"-"_s << u"L01261215000123"_s << u"소비 27.01.31 LOT LOT-7/B"_s;
        QTest::newRow("leading GS (FNC1) and GS after a fixed field")
            << GS + u"0108801234567893"_s + GS + u"3103012345"_s + GS + u"15261100"_s << Kind::Label
            << u"01=08801234567893|3103=012345|15=261100"_s << u"12.345"_s << u""_s
            << u"12.345kg 품질 26.11.00"_s;
        QTest::newRow("plain: product, weight, date")
            << u"0108801234567893"_s + u"3101000150"_s + u"11261215"_s << Kind::Label
            << u"01=08801234567893|3101=000150|11=261215"_s << u"15"_s << u""_s
            << u"15.0kg 생산 26.12.15"_s;
        QTest::newRow("logistic unit: SSCC, content, count")
            << u"]C1"_s + u"00388012340000000018"_s + u"0208801234567893"_s + u"3712"_s
            << Kind::Label << u"00=388012340000000018|02=08801234567893|37=12"_s << u"-"_s << u""_s
            << u"상품 08801234567893"_s;
        QTest::newRow("price and origin")
            << u"]C10108801234567893"_s + u"422410"_s + u"392015900"_s << Kind::Label
            << u"01=08801234567893|422=410|3920=15900"_s << u"-"_s << u""_s
            << u"상품 08801234567893"_s;
        QTest::newRow("long lot: the line is cut at 28 characters")
            << u"]C1310200123410ABCDEFGHIJKLMNOPQRST"_s << Kind::Label
            << u"3102=001234|10=ABCDEFGHIJKLMNOPQRST"_s << u"12.34"_s << u""_s
            << u"12.34kg LOT ABCDEFGHIJKLMNO…"_s;

        // AIs without a rule of their own are read past by GS1's predefined lengths: those led
        // by 00-04, 11-20, 31-36 and 41 are of fixed length, the others run to the next GS.
        QTest::newRow("weight in pounds (3202), then the traceability number")
            << u"]C10108801234567893"_s + u"3202001234"_s + u"251002112345678"_s << Kind::Label
            << u"01=08801234567893|3202=001234|251=002112345678"_s << u"-"_s << u"002112345678"_s
            << u"이력 002112345678"_s;
        QTest::newRow("countries of origin and processing (422 to 426)")
            << u"]C10108801234567893"_s + u"422410"_s + u"423410392"_s + GS + u"424410"_s + GS +
                   u"425410"_s + GS + u"426410"_s + GS + u"251002112345678"_s
            << Kind::Label
            << u"01=08801234567893|422=410|423=410392|424=410|425=410|426=410|251=002112345678"_s
            << u"-"_s << u"002112345678"_s << u"이력 002112345678"_s;
        QTest::newRow("approval number (7030) and internal fields (90, 91, 99)")
            << u"]C10108801234567893"_s + u"7030410ABC-123"_s + GS + u"90INT/7"_s + GS + u"91X"_s +
                   GS + u"99Y"_s + GS + u"3102001234"_s + u"251002112345678"_s
            << Kind::Label
            << u"01=08801234567893|7030=410ABC-123|90=INT/7|91=X|99=Y|3102=001234|"
               "251=002112345678"_s
            << u"12.34"_s << u"002112345678"_s << u"12.34kg"_s;
        QTest::newRow("due date (12), variant (20), location number (410) need no GS")
            << u"]C10108801234567893"_s + u"12261231"_s + u"2001"_s + u"4108801234000001"_s +
                   u"3102001234"_s
            << Kind::Label << u"01=08801234567893|12=261231|20=01|410=8801234000001|3102=001234"_s
            << u"12.34"_s << u""_s << u"12.34kg"_s;
        QTest::newRow("a field of an AI without a rule alone")
            << GS + u"2405551234"_s << Kind::Label << u"240=5551234"_s << u"-"_s << u""_s
            << u"(240) 5551234"_s;
        QTest::newRow("AI without a rule: its fixed field cut short")
            << u"]C10108801234567893"_s + u"320200123"_s << Kind::Malformed
            << u"(3202) 자리수 부족"_s << u"-"_s << u""_s << u""_s;
        QTest::newRow("AI without a rule: a letter in its fixed field")
            << u"]C1320200123A"_s << Kind::Malformed << u"(3202) 숫자가 아님"_s << u"-"_s << u""_s
            << u""_s;
        QTest::newRow("AI without a rule: no value before the GS")
            << u"]C190"_s + GS + u"0108801234567893"_s << Kind::Malformed << u"(90) 값 없음"_s
            << u"-"_s << u""_s << u""_s;
        QTest::newRow("AI without a rule: its digits cut short")
            << u"]C10108801234567893"_s + u"70"_s << Kind::Malformed << u"(70) 알 수 없는 AI"_s
            << u"-"_s << u""_s << u""_s;
        QTest::newRow("AI without a rule: longer than any GS1 field")
            << u"]C190"_s + QString(91, u'A') << Kind::Malformed << u"(90) 길이 초과"_s << u"-"_s
            << u""_s << u""_s;
        QTest::newRow("AI without a rule: a character outside the GS1 set")
            << u"]C190A B"_s << Kind::Malformed << u"(90) 허용되지 않는 문자"_s << u"-"_s << u""_s
            << u""_s;
        QTest::newRow("AI without a rule: twice") << u"]C190A"_s + GS + u"90B"_s << Kind::Malformed
                                                  << u"(90) 중복"_s << u"-"_s << u""_s << u""_s;

        // Weights with each decimal position.
        const char* weights[][3] = {
            {"3100", "12", "12kg"},         {"3101", "1.2", "1.2kg"},
            {"3102", "0.12", "0.12kg"},     {"3103", "0.012", "0.012kg"},
            {"3104", "0.0012", "0.0012kg"}, {"3105", "0.0001", "0.00012kg"}};
        for (const auto& [ai, kg, line] : weights)
            QTest::addRow("weight %s", ai)
                << u"]C1"_s + QLatin1StringView(ai) + u"000012"_s << Kind::Label
                << QLatin1StringView(ai) + u"=000012"_s << QString::fromLatin1(kg) << u""_s
                << QString::fromLatin1(line);
        QTest::newRow("weight 3105 rounds half to even")
            << u"]C13105000015"_s << Kind::Label << u"3105=000015"_s << u"0.0002"_s << u""_s
            << u"0.00015kg"_s;
        QTest::newRow("weight 3106 does not exist")
            << u"]C13106000012"_s << Kind::Malformed << u"(3106) 알 수 없는 AI"_s << u"-"_s << u""_s
            << u""_s;

        // Malformed: claimed by a mark, with a reason naming the AI.
        QTest::newRow("wrong check digit") << u"]C10108801234567894"_s << Kind::Malformed
                                           << u"(01) 검증번호 오류"_s << u"-"_s << u""_s << u""_s;
        QTest::newRow("wrong SSCC check digit")
            << u"]C100388012340000000019"_s << Kind::Malformed << u"(00) 검증번호 오류"_s << u"-"_s
            << u""_s << u""_s;
        QTest::newRow("letters where an AI belongs")
            << u"]C1AB123"_s << Kind::Malformed << u"AI가 숫자가 아님"_s << u"-"_s << u""_s
            << u""_s;
        QTest::newRow("truncated fixed field") << u"]C1010880123456"_s << Kind::Malformed
                                               << u"(01) 자리수 부족"_s << u"-"_s << u""_s << u""_s;
        QTest::newRow("GS inside a fixed field")
            << u"]C10108801234"_s + GS + u"567895"_s << Kind::Malformed << u"(01) 자리수 부족"_s
            << u"-"_s << u""_s << u""_s;
        QTest::newRow("truncated variable field: AI without a value")
            << u"]C10108801234567893251"_s << Kind::Malformed << u"(251) 값 없음"_s << u"-"_s
            << u""_s << u""_s;
        QTest::newRow("empty lot between AI and GS")
            << u"10"_s + GS + u"0108801234567893"_s << Kind::Malformed << u"(10) 값 없음"_s
            << u"-"_s << u""_s << u""_s;
        QTest::newRow("over-long lot") << u"]C110ABCDEFGHIJKLMNOPQRSTU"_s << Kind::Malformed
                                       << u"(10) 길이 초과"_s << u"-"_s << u""_s << u""_s;
        QTest::newRow("over-long count") << u"]C137123456789"_s << Kind::Malformed
                                         << u"(37) 길이 초과"_s << u"-"_s << u""_s << u""_s;
        QTest::newRow("letter in the weight")
            << u"]C131020012A4"_s << Kind::Malformed << u"(3102) 숫자가 아님"_s << u"-"_s << u""_s
            << u""_s;
        QTest::newRow("letter in the count")
            << u"]C1371A"_s << Kind::Malformed << u"(37) 숫자가 아님"_s << u"-"_s << u""_s << u""_s;
        QTest::newRow("character outside the GS1 set")
            << u"]C110A B"_s << Kind::Malformed << u"(10) 허용되지 않는 문자"_s << u"-"_s << u""_s
            << u""_s;
        QTest::newRow("Korean text in the lot")
            << u"]C110한우"_s << Kind::Malformed << u"(10) 허용되지 않는 문자"_s << u"-"_s << u""_s
            << u""_s;
        QTest::newRow("month 13") << u"]C117261301"_s << Kind::Malformed << u"(17) 날짜 오류"_s
                                  << u"-"_s << u""_s << u""_s;
        QTest::newRow("month 00") << u"]C111260015"_s << Kind::Malformed << u"(11) 날짜 오류"_s
                                  << u"-"_s << u""_s << u""_s;
        QTest::newRow("day 32") << u"]C113260132"_s << Kind::Malformed << u"(13) 날짜 오류"_s
                                << u"-"_s << u""_s << u""_s;
        QTest::newRow("February 29 of a common year")
            << u"]C115270229"_s << Kind::Malformed << u"(15) 날짜 오류"_s << u"-"_s << u""_s
            << u""_s;
        QTest::newRow("February 29 of a leap year")
            << u"]C115280229"_s << Kind::Label << u"15=280229"_s << u"-"_s << u""_s
            << u"품질 28.02.29"_s;
        QTest::newRow("the same AI twice") << u"]C11326120113261202"_s << Kind::Malformed
                                           << u"(13) 중복"_s << u"-"_s << u""_s << u""_s;
        QTest::newRow("two net weights") << u"]C131020012343103012345"_s << Kind::Malformed
                                         << u"(3103) 중복"_s << u"-"_s << u""_s << u""_s;
        QTest::newRow("symbology identifier alone")
            << u"]C1"_s << Kind::Malformed << u"내용 없음"_s << u"-"_s << u""_s << u""_s;
        QTest::newRow("GS alone") << GS << Kind::Malformed << u"내용 없음"_s << u"-"_s << u""_s
                                  << u""_s;
        QTest::newRow("GS1 DataMatrix identifier")
            << u"]d20108801234567893"_s << Kind::Label << u"01=08801234567893"_s << u"-"_s << u""_s
            << u"상품 08801234567893"_s;

        // Missing separator: a variable field takes in the AI typed after it.
        QTest::newRow("missing GS: the lot swallows the date")
            << u"]C10108801234567893"_s + u"10A1"_s + u"17261231"_s << Kind::Label
            << u"01=08801234567893|10=A117261231"_s << u"-"_s << u""_s << u"LOT A117261231"_s;
        QTest::newRow("missing GS: the lot swallows too much")
            << u"]C110LOT12345"_s + u"2510021123456781"_s << Kind::Malformed << u"(10) 길이 초과"_s
            << u"-"_s << u""_s << u""_s;

        // Without a mark: a label only when complete, checked and naming a product.
        QTest::newRow("plain: GTIN alone is a plain barcode")
            << u"0108801234567893"_s << Kind::NotGs1 << u""_s << u"-"_s << u""_s << u""_s;
        QTest::newRow("plain: no product")
            << u"3102001234"_s + u"13261201"_s << Kind::NotGs1 << u""_s << u"-"_s << u""_s << u""_s;
        QTest::newRow("plain: wrong check digit")
            << u"0108801234567894"_s + u"3102001234"_s << Kind::NotGs1 << u""_s << u"-"_s << u""_s
            << u""_s;
        QTest::newRow("plain: an AI without a rule")
            << u"0108801234567893"_s + u"3202001234"_s << Kind::NotGs1 << u""_s << u"-"_s << u""_s
            << u""_s;
        QTest::newRow("plain: bad date") << u"0108801234567893"_s + u"17261301"_s << Kind::NotGs1
                                         << u""_s << u"-"_s << u""_s << u""_s;
        QTest::newRow("plain: truncated") << u"0108801234567893"_s + u"31020012"_s << Kind::NotGs1
                                          << u""_s << u"-"_s << u""_s << u""_s;
        QTest::newRow("EAN-13") << u"8801234567893"_s << Kind::NotGs1 << u""_s << u"-"_s << u""_s
                                << u""_s;
        QTest::newRow("production label")
            << u"PR2612152100010123400001"_s << Kind::NotGs1 << u""_s << u"-"_s << u""_s << u""_s;
        QTest::newRow("traceability number")
            << u"002112345678"_s << Kind::NotGs1 << u""_s << u"-"_s << u""_s << u""_s;
        QTest::newRow("lot number")
            << u"L01261215000123"_s << Kind::NotGs1 << u""_s << u"-"_s << u""_s << u""_s;
        QTest::newRow("20-character supplier code, letters")
            << u"HM26121500012345KR01"_s << Kind::NotGs1 << u""_s << u"-"_s << u""_s << u""_s;
        QTest::newRow("20-character supplier code, led by 01")
            << u"01AB2612150001234567"_s << Kind::NotGs1 << u""_s << u"-"_s << u""_s << u""_s;
        QTest::newRow("other symbology identifier")
            << u"]E08801234567893"_s << Kind::NotGs1 << u""_s << u"-"_s << u""_s << u""_s;
        QTest::newRow("empty") << u""_s << Kind::NotGs1 << u""_s << u"-"_s << u""_s << u""_s;
    }
    void readGs1() {
        QFETCH(QString, scan);
        QFETCH(Gs1Result::Kind, kind);
        QFETCH(QString, elementsOrReason);
        QFETCH(QString, kg);
        QFETCH(QString, idNo);
        QFETCH(QString, line);
        const Gs1Result result = ReadGs1(scan);
        QCOMPARE(result.kind, kind);
        // The reason is compared only for Malformed; other kinds must bring an empty reason and
        // are compared by elements.
        QCOMPARE(result.kind == Gs1Result::Kind::Malformed ? result.reason
                                                           : elementsText(result.label),
                 elementsOrReason);
        if (kind != Gs1Result::Kind::Malformed)
            QVERIFY(result.reason.isEmpty());
        // The helpers are checked for every kind; NotGs1 and Malformed rows expect "-", an empty
        // number and an empty line.
        const std::optional<Fixed> weight = result.label.netWeightKg();
        QCOMPARE(weight ? weight->toPlainText() : u"-"_s, kg);
        QCOMPARE(result.label.traceabilityNo(), idNo);
        QCOMPARE(result.label.describe(), line);
        // No row may give a line longer than 28 characters.
        QVERIFY(result.label.describe().size() <= 28);
    }

    void checkDigit_data() {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QChar>("check");
        // The digits follow the GS1 mod-10 weights: for 880123456789, weights 3 and 1 from the
        // right sum to 127, and 10 minus 7 is 3; the GTIN-14's leading 0 keeps 3.
        QTest::newRow("GTIN-14") << u"0880123456789"_s << QChar(u'3');
        QTest::newRow("EAN-13") << u"880123456789"_s << QChar(u'3');
        QTest::newRow("SSCC") << u"38801234000000001"_s << QChar(u'8');
        // A sum of 0 gives 10 minus 0, which wraps to 0.
        QTest::newRow("sum a multiple of ten") << u"0000000000000"_s << QChar(u'0');
    }
    void checkDigit() {
        QFETCH(QString, digits);
        QFETCH(QChar, check);
        // Gs1CheckDigit takes the digits without their check and returns the check character.
        QCOMPARE(Gs1CheckDigit(digits), check);
    }
};

QTEST_GUILESS_MAIN(TestGs1)
#include "test_gs1.moc"
