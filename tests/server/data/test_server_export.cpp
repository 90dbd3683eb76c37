#include "server/data/export.h"
#include "server/data/uploadkinds.h"
#include "server/serverfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace mvpda;

class TestServerExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void csvFields_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "한우 등심"
                               << "한우 등심";
        QTest::newRow("comma") << "1,250"
                               << "\"1,250\"";
        QTest::newRow("quote") << "3\" 캔"
                               << "\"3\"\" 캔\"";
        QTest::newRow("line break") << "a\nb"
                                    << "\"a\nb\"";
    }
    void csvFields() {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(server::CsvField(text), field);
    }

    void cells_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("cell");
        const auto number = [](double value) { return QVariant(value); };
        QTest::newRow("a million") << number(1000000) << "1000000";
        QTest::newRow("decimals") << number(1234567.891) << "1234567.891";
        QTest::newRow("16 digits") << number(123456789012.3456) << "123456789012.3456";
        QTest::newRow("past four exact decimals")
            << number(999999999999.9999) << "999999999999.9999";
        QTest::newRow("past the fixed range") << number(1e20) << "100000000000000000000";
        QTest::newRow("negative number") << number(-527.27) << "-527.27";
        QTest::newRow("negative number as text") << QVariant(u"-527.27"_s) << "-527.27";
        QTest::newRow("code with leading zeros") << QVariant(u"000101"_s) << "000101";
        QTest::newRow("korean text") << QVariant(u"한우 =등심"_s) << "한우 =등심";
        QTest::newRow("empty") << QVariant(u""_s) << "";
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("formula") << QVariant(u"=HYPERLINK(\"http://x\",\"y\")"_s)
                                 << "'=HYPERLINK(\"http://x\",\"y\")";
        QTest::newRow("plus") << QVariant(u"+1+2"_s) << "'+1+2";
        QTest::newRow("minus formula") << QVariant(u"-2+3"_s) << "'-2+3";
        QTest::newRow("minus with exponent") << QVariant(u"-1e5"_s) << "'-1e5";
        QTest::newRow("lone minus") << QVariant(u"-"_s) << "'-";
        QTest::newRow("at") << QVariant(u"@SUM(A1)"_s) << "'@SUM(A1)";
        QTest::newRow("tab") << QVariant(u"\t=1"_s) << "'\t=1";
        QTest::newRow("carriage return") << QVariant(u"\r=1"_s) << "'\r=1";
    }
    void cells() {
        QFETCH(QVariant, stored);
        QFETCH(QString, cell);
        QCOMPARE(server::ExportCell(stored), cell);
    }

    void uploadedNumbersAndFormulasAsCells() {
        ServerFixture server;
        TerminalClient terminal(server.port());
        QTRY_VERIFY(terminal.isConnected());
        terminal.send(QStringLiteral("x53"), QStringLiteral("1"));
        terminal.sendRow(QStringLiteral("x55"),
                         {u"8801"_s, u"=HYPERLINK(\"http://x.example\",\"클릭\")"_s, u"000101"_s,
                          u"1000000"_s, u"123456789012.3456"_s, u"-527.27"_s});
        terminal.send(QStringLiteral("x54"), QStringLiteral("x54"));
        QTRY_COMPARE(server.count(QStringLiteral("up_mm_new_items")), 1);

        QTemporaryDir out;
        QString error;
        QVERIFY2(server::ExportUploads(server.db(), out.path(), error), qPrintable(error));
        QFile newItems(QDir(out.path()).filePath(QStringLiteral("up_mm_new_items.csv")));
        QVERIFY(newItems.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(newItems.readAll());
        QVERIFY2(text.contains(
                     QStringLiteral("8801,\"'=HYPERLINK(\"\"http://x.example\"\",\"\"클릭\"\")\","
                                    "000101,1000000,123456789012.3456,-527.27,")),
                 qPrintable(text));
    }

    void everyReceivedKindBecomesAFile() {
        ServerFixture server;
        TerminalClient terminal(server.port());
        QTRY_VERIFY(terminal.isConnected());
        terminal.send(QStringLiteral("x26"), QStringLiteral("1"));
        terminal.sendRow(QStringLiteral("x28"),
                         {u"2026-12-15"_s, u"000101"_s, u"8801043001014"_s, u"0"_s, u"1000"_s,
                          u"3"_s, u"3000"_s, u"272.73"_s, u"1000"_s, u"1330"_s, u"0"_s, u"0"_s});
        terminal.send(QStringLiteral("x27"), QStringLiteral("x27"));
        QVERIFY(terminal.framesBeforeProbeAnswer().isEmpty());

        QTemporaryDir out;
        QString error;
        QVERIFY2(server::ExportUploads(server.db(), out.path(), error), qPrintable(error));
        for (const server::TableSpec& table : server::UploadTables())
            QVERIFY2(QFile::exists(QDir(out.path()).filePath(table.name + QStringLiteral(".csv"))),
                     qPrintable(table.name));
        QFile purchases(QDir(out.path()).filePath(QStringLiteral("up_tt_buy.csv")));
        QVERIFY(purchases.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(purchases.readAll())
                                      .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // The terminal a row came from leads it.
        QVERIFY(lines[0].startsWith(
            QStringLiteral("terminal,buy_dt,com_cd,item_cd,back_fg,buy_pp,buy_cnt")));
        QVERIFY(lines[1].startsWith(QStringLiteral(
            "127.0.0.1,2026-12-15,000101,8801043001014,0,1000,3,3000,272.73,1000,1330,0,0,")));
    }
};

QTEST_GUILESS_MAIN(TestServerExport)
#include "test_server_export.moc"
