/*
 * Checks the server's CSV export. A data-driven table pins down how a single field is quoted. An
 * end-to-end case has a connected terminal upload one purchase row and then exports every upload
 * table to a temporary directory. It reads replies through framesBeforeProbeAnswer, which stops at
 * the probe answer, so the upload has been handled before the export runs. It then checks that
 * each table from UploadTables produced a file, and that the purchase file holds a header and
 * exactly the one row.
 */
#include "server/export.h"
#include "server/uploadkinds.h"
#include "serverfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace mvpda;

class TestServerExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A field is wrapped in double quotes when it holds a comma, a double quote or a line break,
    // and any inner quote is doubled. Other text, Korean included, passes through unchanged.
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

    void everyReceivedKindBecomesAFile() {
        ServerFixture server;
        TerminalClient terminal(server.port());
        QTRY_VERIFY(terminal.isConnected());
        // The count frame announces one row ahead of the row frame, so the server expects exactly
        // one row before the x27 end frame.
        terminal.send(QStringLiteral("x26"), QStringLiteral("1"));
        terminal.sendRow(QStringLiteral("x28"),
                         {u"2026-12-15"_s, u"000101"_s, u"8801043001014"_s, u"0"_s, u"1000"_s,
                          u"3"_s, u"3000"_s, u"272.73"_s, u"1000"_s, u"1330"_s, u"0"_s, u"0"_s});
        terminal.send(QStringLiteral("x27"), QStringLiteral("x27"));
        // An empty list means the upload drew no answer frames before the probe reply, so the row
        // is stored by the time the export reads the database.
        QVERIFY(terminal.framesBeforeProbeAnswer().isEmpty());

        QTemporaryDir out;
        QString error;
        QVERIFY2(server::ExportUploads(server.db(), out.path(), error), qPrintable(error));
        for (const server::TableSpec& table : server::UploadTables())
            QVERIFY2(QFile::exists(QDir(out.path()).filePath(table.name + QStringLiteral(".csv"))),
                     qPrintable(table.name));
        QFile purchases(QDir(out.path()).filePath(QStringLiteral("up_tt_buy.csv")));
        QVERIFY(purchases.open(QIODevice::ReadOnly));
        // Lines end in CRLF, and SkipEmptyParts drops the empty piece after the last terminator,
        // so a size of two means a header and one data row.
        const QStringList lines = QString::fromUtf8(purchases.readAll())
                                      .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(
            lines[0].startsWith(QStringLiteral("buy_dt,com_cd,item_cd,back_fg,buy_pp,buy_cnt")));
        // The check uses startsWith because at least one more column follows the twelve uploaded
        // fields, and the test does not fix its value.
        QVERIFY(lines[1].startsWith(
            QStringLiteral("2026-12-15,000101,8801043001014,0,1000,3,3000,272.73,1000,1330,0,0,")));
    }
};

QTEST_GUILESS_MAIN(TestServerExport)
#include "test_server_export.moc"
