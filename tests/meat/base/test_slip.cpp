/*
 * Checks how ReadSlip turns a 24-character production label into a status, item or part codes and
 * a weight in kilograms, and how ParseSlipAnswer reads the PC's reply to a slip query. Each data
 * function builds rows with the helpers below, and the matching test function fetches the scan,
 * calls the reader once and compares every output column. Labels are "PR", a six-digit date, a
 * six-character code, six digits of grams and a four-character serial, so one field can be broken
 * at a time. The default check and SlipCheck::EveryLabel get separate tables because they treat
 * dates and kinds differently.
 */
#include "meat/base/slip.h"
#include "meat/base/slipanswer.h"

#include <QDate>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// Today's date as yyMMdd, for labels whose date must pass the date check on whatever day the tests
// run.
QString thisYear() {
    return QDate::currentDate().toString(QStringLiteral("yyMMdd"));
}

// Builds a label of 2 + 6 + 6 + 6 + 4 = 24 characters with the default serial: slip(today,
// "210001", "012340") is "PR", today's six digits, "210001012340" and "0001".
QString slip(const QString& date, const char* code, const char* grams,
             const char* serial = "0001") {
    // QLatin1String wraps the const char* arguments so they join the QString.
    return QStringLiteral("PR") + date + QLatin1String(code) + QLatin1String(grams) +
           QLatin1String(serial);
}

} // namespace

class TestSlip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Item is filled only for a code led by 2, and part, big and yuk only for one led by 4; a
    // reading that is not decoded shows the weight as "0".
    void readSlip_data() {
        using Status = SlipReading::Status;
        QTest::addColumn<QString>("scan");
        QTest::addColumn<SlipReading::Status>("status");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("big");
        QTest::addColumn<QString>("yuk");
        QTest::addColumn<QString>("kg");
        const QString today = thisYear();
        // The grams field 012340 reads as 12340 g, shown as 12.34 kg.
        QTest::newRow("kind 2: item code")
            << slip(today, "210001", "012340") << Status::Decoded << "210001"
            << ""
            << ""
            << ""
            << "12.34";
        // For kind 4 the part code is the whole code, big its first two characters and yuk its
        // first four: 410103 gives 41 and 4101.
        QTest::newRow("kind 4: part, kind and sub-kind")
            << slip(today, "410103", "016920") << Status::Decoded << ""
            << "410103"
            << "41"
            << "4101"
            << "16.92";
        // 5555 g is 5.555 kg, which rounds half up to 5.56.
        QTest::newRow("grams round half up to two decimals")
            << slip(today, "410103", "005555") << Status::Decoded << ""
            << "410103"
            << "41"
            << "4101"
            << "5.56";
        // A zero weight still decodes, and its text is "0" with no decimals, as 1000 g shows as
        // "1" below.
        QTest::newRow("no weight") << slip(today, "210001", "000000") << Status::Decoded << "210001"
                                   << ""
                                   << ""
                                   << ""
                                   << "0";
        // A label dated in 2021 decodes, so the date check does not demand the current year.
        QTest::newRow("dated 2021")
            << slip(u"210301"_s, "210001", "001000") << Status::Decoded << u"210001"_s << ""
            << ""
            << ""
            << "1";
        // Dates in 2012 and 2099 are both refused, and the label is taken as another firm's:
        // Foreign, with every field empty.
        QTest::newRow("dated 2012: another firm's")
            << slip(u"120315"_s, "210001", "012340") << Status::Foreign << u""_s << ""
            << ""
            << ""
            << "0";
        QTest::newRow("dated 2099")
            << slip(u"990101"_s, "210001", "012340") << Status::Foreign << u""_s << ""
            << ""
            << ""
            << "0";
        // A month of 13 or a letter in the date also makes the label Foreign rather than
        // Unreadable.
        QTest::newRow("month 13") << slip(u"261315"_s, "210001", "012340") << Status::Foreign
                                  << u""_s << ""
                                  << ""
                                  << ""
                                  << "0";
        QTest::newRow("date with a letter")
            << slip(u"2A1215"_s, "210001", "012340") << Status::Foreign << u""_s << ""
            << ""
            << ""
            << "0";
        // A code led by 3 is Foreign under the default check, unlike codes led by 2 and 4.
        QTest::newRow("kind 3") << slip(today, "310001", "010000") << Status::Foreign << ""
                                << ""
                                << ""
                                << ""
                                << "0";
        // When the date fails and the weight is broken too, Foreign outranks Unreadable.
        QTest::newRow("bad date and a letter in the weight")
            << slip(u"120315"_s, "210001", "01234A") << Status::Foreign << u""_s << ""
            << ""
            << ""
            << "0";
        // With a good date and length, a non-digit in the weight, the serial or the kind makes the
        // label Unreadable instead.
        QTest::newRow("letter in the weight")
            << slip(today, "210001", "01234A") << Status::Unreadable << ""
            << ""
            << ""
            << ""
            << "0";
        // A leading blank is not read as a digit, so " 12340" is not taken as 12340.
        QTest::newRow("blank in the weight")
            << slip(today, "210001", " 12340") << Status::Unreadable << ""
            << ""
            << ""
            << ""
            << "0";
        QTest::newRow("letter in the serial")
            << slip(today, "210001", "012340", "00A1") << Status::Unreadable << ""
            << ""
            << ""
            << ""
            << "0";
        // A letter where the kind goes gives Unreadable, not the Foreign that a code led by 3
        // gets.
        QTest::newRow("letter for the kind")
            << slip(today, "X10001", "012340") << Status::Unreadable << ""
            << ""
            << ""
            << ""
            << "0";
        // Length alone makes a label Foreign: one character short of 24 here, one over below, and
        // a 13-digit product barcode.
        QTest::newRow("23 characters")
            << slip(today, "210001", "012340").left(23) << Status::Foreign << ""
            << ""
            << ""
            << ""
            << "0";
        QTest::newRow("25 characters")
            << slip(today, "210001", "012340", "00011") << Status::Foreign << ""
            << ""
            << ""
            << ""
            << "0";
        QTest::newRow("13 characters") << "8801234567890" << Status::Foreign << ""
                                       << ""
                                       << ""
                                       << ""
                                       << "0";
    }

    // All five outputs are compared, so each row also proves that the fields it leaves empty stay
    // empty.
    void readSlip() {
        QFETCH(QString, scan);
        const SlipReading reading = ReadSlip(scan);
        QTEST(reading.status, "status");
        QTEST(reading.itemCd, "item");
        QTEST(reading.partCd, "part");
        QTEST(reading.bigCd, "big");
        QTEST(reading.yukCd, "yuk");
        // The weight is compared through toPlainText, which drops trailing zeros: 10 kg shows as
        // "10" and half a kilogram as "0.5".
        QTEST(reading.weightKg.toPlainText(), "kg");
    }

    // The carcass count takes every 24-character label as the plant's own.
    void readEveryLabel_data() {
        using Status = SlipReading::Status;
        QTest::addColumn<QString>("scan");
        QTest::addColumn<SlipReading::Status>("status");
        // The kind the reading settled on: 0 for the Foreign row, and 4 for every row here whose
        // code is not led by 2, Unreadable ones included.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("big");
        QTest::addColumn<QString>("yuk");
        QTest::addColumn<QString>("kg");
        const QString today = thisYear();
        QTest::newRow("led by 2: item code")
            << slip(today, "210001", "012340") << Status::Decoded << 2 << "210001"
            << ""
            << ""
            << ""
            << "12.34";
        QTest::newRow("led by 4: part, kind and sub-kind")
            << slip(today, "410103", "012340") << Status::Decoded << 4 << ""
            << "410103"
            << "41"
            << "4101"
            << "12.34";
        // EveryLabel reads a code led by 3 as kind 4: 310001 gives part 310001, big 31 and yuk
        // 3100, and 10000 g shows as 10.
        QTest::newRow("led by 3: a part code all the same")
            << slip(today, "310001", "010000") << Status::Decoded << 4 << ""
            << "310001"
            << "31"
            << "3100"
            << "10";
        // Letters in the code do not stop the reading; the code is split into part, big and yuk as
        // for digits.
        QTest::newRow("letters in the code")
            << slip(today, "AB0001", "000500") << Status::Decoded << 4 << ""
            << "AB0001"
            << "AB"
            << "AB00"
            << "0.5";
        // The date is not judged in this mode, so the 2012 label that is Foreign by default
        // decodes here.
        QTest::newRow("date not read")
            << slip(u"120315"_s, "210001", "012340") << Status::Decoded << 2 << u"210001"_s << ""
            << ""
            << ""
            << "12.34";
        QTest::newRow("letter in the weight")
            << slip(today, "410103", "01234A") << Status::Unreadable << 4 << ""
            << ""
            << ""
            << ""
            << "0";
        // A minus sign is not a digit: "-12340" is Unreadable rather than a negative weight.
        QTest::newRow("sign in the weight")
            << slip(today, "410103", "-12340") << Status::Unreadable << 4 << ""
            << ""
            << ""
            << ""
            << "0";
        QTest::newRow("letter in the last four")
            << slip(today, "410103", "012340", "00A1") << Status::Unreadable << 4 << ""
            << ""
            << ""
            << ""
            << "0";
        // A wrong length still makes a label Foreign in this mode, and the Foreign reading reports
        // kind 0.
        QTest::newRow("23 characters")
            << slip(today, "410103", "012340").left(23) << Status::Foreign << 0 << ""
            << ""
            << ""
            << ""
            << "0";
    }

    void readEveryLabel() {
        QFETCH(QString, scan);
        // The second argument switches from the default check to SlipCheck::EveryLabel.
        const SlipReading reading = ReadSlip(scan, SlipCheck::EveryLabel);
        QTEST(reading.status, "status");
        QTEST(reading.kind, "kind");
        QTEST(reading.itemCd, "item");
        QTEST(reading.partCd, "part");
        QTEST(reading.bigCd, "big");
        QTEST(reading.yukCd, "yuk");
        QTEST(reading.weightKg.toPlainText(), "kg");
    }

    // Replies are fields split by the 0x04 character: box count, item code, a name that is not
    // compared, and the identification number.
    void parseSlipAnswer_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("id");
        // The literal is split after each \x04 that a digit follows, because a hex escape would
        // otherwise swallow those digits: "\x04210001" would not be 0x04 followed by 210001.
        QTest::newRow("known") << QStringLiteral("3\x04"
                                                 "210001\x04한우 등심\x04"
                                                 "002112345678\x04")
                               << true << 3 << "210001"
                               << "002112345678";
        // A count of 0 with empty fields is still an answer.
        QTest::newRow("not known") << QStringLiteral("0\x04\x04\x04\x04") << true << 0 << ""
                                   << "";
        // A null reply, a lone y, a count that is not whole and a blank before the count all give
        // no answer at all, not a zero one.
        QTest::newRow("no answer") << QString() << false << 0 << ""
                                   << "";
        QTest::newRow("lone y") << QStringLiteral("y") << false << 0 << ""
                                << "";
        QTest::newRow("not whole") << QStringLiteral("1.5\x04"
                                                     "210001")
                                   << false << 0 << ""
                                   << "";
        QTest::newRow("blank before the number") << QStringLiteral(" 2\x04"
                                                                   "210001")
                                                 << false << 0 << ""
                                                 << "";
    }

    void parseSlipAnswer() {
        QFETCH(QString, reply);
        QFETCH(bool, answered);
        const std::optional<SlipAnswer> answer = ParseSlipAnswer(reply);
        // Presence is compared first, and the fields are read only when a reply was parsed.
        QCOMPARE(answer.has_value(), answered);
        if (!answer)
            return;
        QTEST(answer->boxes, "boxes");
        QTEST(answer->itemCd, "item");
        QTEST(answer->idNo, "id");
    }
};

// QTEST_GUILESS_MAIN builds a QCoreApplication, enough for these widget-free checks; the moc
// include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestSlip)
#include "test_slip.moc"
