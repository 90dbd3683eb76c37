#include "core/text.h"

#include <QDate>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

class TestText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void getField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("field");
        const QString eot(QChar(4));
        QTest::newRow("second field") << u"a"_s + eot + u"b"_s + eot << 2 << u"b"_s;
        QTest::newRow("after the last separator") << u"a"_s + eot + u"b"_s + eot << 3 << u""_s;
        QTest::newRow("without final separator") << u"a"_s + eot + u"b"_s << 2 << u"b"_s;
        QTest::newRow("empty field inside") << u"a"_s + eot + eot + u"c"_s << 3 << u"c"_s;
        QTest::newRow("empty text") << "" << 1 << "";
        QTest::newRow("far beyond") << "a" << 9 << "";
    }
    void getField() {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, field);
        QCOMPARE(GetField(text, QChar(4), n), field);
    }

    void textBetween_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("between");
        QTest::newRow("code") << "junk[x56]"
                              << "x56";
        QTest::newRow("closing before opening") << "]x["
                                                << "";
        QTest::newRow("no closing") << "[x56"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void textBetween() {
        QFETCH(QString, text);
        QFETCH(QString, between);
        QCOMPARE(TextBetween(text, QStringLiteral("["), QStringLiteral("]")), between);
    }

    void isValidDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        const int year = QDate::currentDate().year();
        QTest::newRow("day not checked against month") << "2019-02-31" << true;
        QTest::newRow("before 2013") << "2012-12-12" << false;
        QTest::newRow("2021 is accepted") << "2021-01-01" << true;
        QTest::newRow("this year") << QString::number(year) + u"-06-15"_s << true;
        QTest::newRow("next year") << QString::number(year + 1) + u"-01-01"_s << true;
        QTest::newRow("two years ahead") << QString::number(year + 2) + u"-01-01"_s << false;
        QTest::newRow("not starting with 20") << "19-02-2019" << false;
        QTest::newRow("too short") << "2019-2-3" << false;
        QTest::newRow("month 13") << "2019-13-01" << false;
        QTest::newRow("day 0") << "2019-01-00" << false;
    }
    void isValidDate() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsValidDate(text), valid);
    }

    void smallConversions() {
        QVERIFY(IsNumeric(QString()));
        QVERIFY(IsNumeric(QStringLiteral("-12.5")));
        QVERIFY(!IsNumeric(QStringLiteral("1,200")));
        QVERIFY(!IsNumeric(QStringLiteral(" 12")));
        QCOMPARE(DigitsOnly(QStringLiteral("2019-02-31")), QStringLiteral("20190231"));
        QCOMPARE(DigitsOnly(QString()), QString());
        QVERIFY(FlagToBool(QStringLiteral("1")));
        QVERIFY(!FlagToBool(QStringLiteral("true")));
        QVERIFY(!FlagToBool(QStringLiteral(" 1")));
        QCOMPARE(BoolToFlag(true), QStringLiteral("1"));
        QCOMPARE(BoolToFlag(false), QStringLiteral("0"));
        QCOMPARE(AddBackslash(QStringLiteral("\\Flash Disk\\Mivo")),
                 QStringLiteral("\\Flash Disk\\Mivo\\"));
        QCOMPARE(AddBackslash(QStringLiteral("\\Mivo\\")), QStringLiteral("\\Mivo\\"));
        QCOMPARE(AddBackslash(QString()), QString());
        QCOMPARE(TimeText(QDateTime(QDate(2024, 1, 2), QTime(9, 5, 7))),
                 QStringLiteral("09:05:07"));
    }
};

QTEST_APPLESS_MAIN(TestText)
#include "test_text.moc"
