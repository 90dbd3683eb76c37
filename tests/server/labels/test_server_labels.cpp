/*
 * Checks the shelf-label sheet from the print requests all the way to the finished PDF. Requests
 * either arrive through a simulated terminal upload or are inserted straight into up_tt_barprint.
 * WriteLabelSheet or the server executable's labels command then writes the PDF, and pdftoppm,
 * pdftotext, pdfinfo, pdffonts and zbarimg read it back, so that symbols, text, word boxes and
 * page counts can be compared with what was asked. SymbologyFor, WonText and CurrentPromotion are
 * also checked directly, on data tables. Every test that touches the database builds its own
 * ServerFixture, so no rows carry over from one test to the next.
 */
#include "server/data/labelrequests.h"
#include "server/demo/demodata.h"
#include "server/demo/demorows.h"
#include "server/labels/labelsheet.h"
#include "server/labels/labelstock.h"
#include "server/labels/labeltext.h"
#include "server/labels/symbology.h"
#include "server/serverfixture.h"
#include "server/serverprogram.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

using namespace mvpda;
using server::labels::Symbology;

// Lets QTest keep Symbology values in a data column and compare them with QCOMPARE.
Q_DECLARE_METATYPE(Symbology)

namespace {

// Runs a tool to its end; its standard output, or no value when it could not run or failed.
std::optional<QByteArray> run(const QString& program, const QStringList& arguments,
                              QByteArray* errors = nullptr) {
    QProcess process;
    process.start(program, arguments);
    // Waits at most 120000 ms. A timeout or a crash returns before standard error is read, so the
    // caller's errors buffer keeps whatever an earlier run left in it.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    // Standard error is captured before the exit code is checked, so a failing run still hands
    // back its reason; labelsCommand depends on this to find its messages.
    if (errors)
        *errors = process.readAllStandardError();
    if (process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// Every symbol zbar reads on the sheet rasterised at 300 dpi, as "EAN-13:8801043001014",
// sorted; a symbol printed twice is listed twice.
QStringList decodedSymbols(const QString& pdf) {
    // The temporary directory and the page images in it are removed when this returns.
    QTemporaryDir pages;
    const QString prefix = pages.filePath(u"page"_s);
    // Each page becomes one grey image whose name starts with the prefix. A failure returns a
    // one-item list that no expected symbol list can equal, so the comparison fails and shows the
    // reason.
    if (!run(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-gray"_s, pdf, prefix}))
        return {u"pdftoppm failed"_s};
    QStringList images;
    // All the page images are passed to a single zbarimg run, so symbols from every page are
    // gathered together.
    for (const QString& name : QDir(pages.path()).entryList({u"page*.pgm"_s}, QDir::Files))
        images << pages.filePath(name);
    // With -q, zbarimg prints only the "TYPE:data" lines and leaves out its summary.
    const std::optional<QByteArray> read = run(u"zbarimg"_s, QStringList{u"-q"_s} + images);
    if (!read)
        return {u"zbarimg read nothing"_s};
    QStringList symbols = QString::fromUtf8(*read).split(u'\n', Qt::SkipEmptyParts);
    // Sorting makes the comparison ignore which page a label is on and where it sits on that page.
    symbols.sort();
    return symbols;
}

// The sheet's text as pdftotext lays it out. Qt's PDF maps the label font's space glyph back to
// U+0001, which shares it; the printed labels are not affected.
QString pdfText(const QString& pdf) {
    // A failed pdftotext run gives empty text, so the contains checks simply fail instead of
    // reading an absent value.
    return QString::fromUtf8(run(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}).value_or(""))
        .replace(QChar(1), u' ');
}

// A word pdftotext finds on the first page, its box in millimetres from the page's top left.
struct PdfWord {
    // Measured from the page's top left corner, the same way the label stock's rectangles are
    // compared in extremeMasterValuesStayInsideTheLabel.
    QRectF box;
    QString text;
};

QList<PdfWord> pdfWords(const QString& pdf) {
    // Matches the word elements of pdftotext -bbox output. The lazy group stops each match at its
    // own closing tag, so neighbouring words are not merged into one.
    static const QRegularExpression word(
        u"<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
        u"yMax=\"([-0-9.]+)\">(.*?)</word>"_s);
    // The -f 1 -l 1 options limit the output to the first page.
    const QString html = QString::fromUtf8(
        run(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf, u"-"_s})
            .value_or(""));
    // One PDF point is 1/72 inch, or about 0.3528 mm, so xMin 72 becomes 25.4 mm.
    constexpr double MmPerPoint = 25.4 / 72;
    QList<PdfWord> words;
    for (const QRegularExpressionMatch& match : word.globalMatch(html))
        words << PdfWord{
            QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()) * MmPerPoint,
                   QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()) *
                       MmPerPoint),
            match.captured(5)};
    return words;
}

// Reads the "Pages: N" line of pdfinfo. A failed run or a missing line gives an empty capture,
// which toInt turns into 0.
int pdfPages(const QString& pdf) {
    static const QRegularExpression pages(u"Pages:\\s+(\\d+)"_s);
    const QString info = QString::fromUtf8(run(u"pdfinfo"_s, {pdf}).value_or(""));
    return pages.match(info).captured(1).toInt();
}

// Print requests as a terminal uploads them ("x63", "x65" rows, "x64").
void uploadPrintRequests(ServerFixture& server, const QHostAddress& from,
                         const QStringList& codes) {
    // Connecting from the given address records the requests under that terminal, which lets two
    // terminals be told apart.
    TerminalClient terminal(server.port(), from);
    // The count is taken first so that the wait below also works when the table already holds
    // rows.
    const qint64 before = server.count(u"up_tt_barprint"_s);
    // The x63 frame announces how many rows follow, each x65 frame carries one code, and x64 ends
    // the upload.
    terminal.send(u"x63"_s, QString::number(codes.size()));
    for (const QString& code : codes)
        terminal.sendRow(u"x65"_s, {code});
    terminal.send(u"x64"_s, u"x64"_s);
    // Polls for up to 20 s until every uploaded row has been stored.
    QTRY_COMPARE_WITH_TIMEOUT(server.count(u"up_tt_barprint"_s), before + codes.size(), 20000);
}

void insertRequests(ServerFixture& server, const QStringList& codes) {
    for (const QString& code : codes)
        QVERIFY(server.db().ExecSql(
            server.db().QyInsert,
            u"insert into up_tt_barprint (store, terminal, item_cd, received_at) "
            u"values ('', ?, ?, ?)"_s,
            {u"127.0.0.1"_s, code, u"2026-06-15 09:00:00"_s}));
}

// A fixed midday moment that the label sheet is built at, so the promotion periods in the data
// tables are judged against a known time rather than the clock.
const QDateTime Noon(QDate(2026, 6, 15), QTime(12, 0));

// U+202E, the right-to-left override, which would make the text after it display reversed.
const QString Rlo = QString(QChar(0x202e));

// The item master row of a label's item, as the fixture inserts it: code, name, unit, volume,
// cost, sale price.
using ItemRow = QStringList;

} // namespace

class TestServerLabels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every PDF check depends on these external tools, so a missing tool fails here with a clear
    // message instead of producing puzzling failures later.
    void initTestCase() {
        for (const QString& tool :
             {u"pdftoppm"_s, u"pdftotext"_s, u"pdfinfo"_s, u"pdffonts"_s, u"zbarimg"_s})
            QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
                     qPrintable(tool + u" is missing: scripts/setup.sh installs poppler-utils "
                                       u"and zbar-tools"_s));
    }

    // The table expects a symbology that follows the code's form. Thirteen ASCII digits with a
    // valid GS1 check digit give EAN-13: for 8801043001014 the first twelve digits, weighted
    // 1,3,1,3…, sum to 56, and (10 − 6) gives the check digit 4. Eight digits with a valid check
    // digit give EAN-8. Any other length, any letter or space, or digits that are not ASCII give
    // Code 128.
    void symbologyByCodeForm_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<Symbology>("symbology");
        QTest::newRow("EAN-13") << u"8801043001014"_s << Symbology::Ean13;
        QTest::newRow("EAN-13, check digit 0") << u"8801000002207"_s << Symbology::Ean13;
        QTest::newRow("13 digits, wrong check digit") << u"8801043001015"_s << Symbology::Code128;
        QTest::newRow("EAN-8") << u"96385074"_s << Symbology::Ean8;
        QTest::newRow("8 digits, wrong check digit") << u"96385075"_s << Symbology::Code128;
        QTest::newRow("12 digits") << u"880104300101"_s << Symbology::Code128;
        QTest::newRow("14 digits") << u"08801043001014"_s << Symbology::Code128;
        QTest::newRow("meat code") << u"220001"_s << Symbology::Code128;
        QTest::newRow("letters") << u"ABC-123"_s << Symbology::Code128;
        QTest::newRow("13 characters with a letter") << u"880104300101A"_s << Symbology::Code128;
        QTest::newRow("8 characters with a space") << u"9638 074"_s << Symbology::Code128;
        QTest::newRow("13 non-ASCII digits") << u"٨٨٠١٠٤٣٠٠١٠١٤"_s << Symbology::Code128;
    }
    void symbologyByCodeForm() {
        QFETCH(QString, code);
        QFETCH(Symbology, symbology);
        QCOMPARE(server::labels::SymbologyFor(code), symbology);
    }

    // Two terminals ask for labels, partly for the same items; every item gets one label whose
    // symbol reads back as its code, in the symbology its form calls for, over as many pages as
    // the labels need.
    void sheetDecodesBackToTheRequestedCodes() {
        ServerFixture server;
        // Demo items are loaded so that most requested codes have master rows with names and
        // prices.
        QCOMPARE(server::LoadDemoData(server.db(), 0, Noon.date()), server::DemoLoad::Loaded);
        // The demo's items have valid EAN-13 codes or six-digit meat codes.
        QStringList items;
        QStringList expected;
        // Demo codes that are 13 long are valid EAN-13 codes; the others are meat codes, which are
        // printed as Code 128.
        for (const QStringList& row : server::demo::Items()) {
            items << row.first();
            expected << (row.first().size() == 13 ? u"EAN-13:"_s : u"CODE-128:"_s) + row.first();
        }
        // None of these three codes is in the item master. They stand for an EAN-8 code, a
        // 13-digit code with a wrong check digit, and a code with letters.
        const QStringList unknown = {u"96385074"_s, u"8801043001015"_s, u"ABC-123"_s};
        expected << u"EAN-8:96385074"_s << u"CODE-128:8801043001015"_s << u"CODE-128:ABC-123"_s;
        expected.sort();
        // The two terminals both ask for items 10 to 19, yet each code is expected only once, so
        // the sheet must merge duplicate requests across terminals.
        uploadPrintRequests(server, QHostAddress(u"127.0.0.1"_s), items.mid(0, 20));
        uploadPrintRequests(server, QHostAddress(u"127.0.0.2"_s), items.mid(10) + unknown);

        QTemporaryDir out;
        const QString pdf = out.filePath(u"labels.pdf"_s);
        QString error;
        const auto sheet = server::labels::WriteLabelSheet(server.db(), pdf, Noon, error);
        QVERIFY2(sheet, qPrintable(error));
        QCOMPARE(sheet->labels, expected.size());
        // Twenty-one labels fit on a page, so this is a ceiling division: 45 labels give (45 + 20)
        // / 21 = 3 pages.
        QCOMPARE(sheet->pages, (expected.size() + 20) / 21);
        // Makes sure the test actually runs the page-break path.
        QVERIFY(sheet->pages > 1);
        QCOMPARE(pdfPages(pdf), sheet->pages);
        // Exactly one warning is expected for each code that is missing from the item master.
        QCOMPARE(sheet->warnings.size(), unknown.size());
        QCOMPARE(decodedSymbols(pdf), expected);

        const QString text = pdfText(pdf);
        QVERIFY(text.contains(u"농심 신라면 멀티 (120g×5)"_s));
        QVERIFY(text.contains(u"한우 1++ 등심 (구이용)"_s));
        // This text is printed once on the label of each code that is not in the master.
        QCOMPARE(text.count(u"미등록 상품"_s), unknown.size());
        const QString fonts = QString::fromUtf8(run(u"pdffonts"_s, {pdf}).value_or(""));
        // The label font must appear in pdffonts' table with a "yes" flag in its row.
        QVERIFY2(fonts.contains(QRegularExpression(u"NanumGothic\\s.*\\syes\\s"_s)),
                 qPrintable(fonts));
    }

    // The promotion price and its period show while the promotion runs; otherwise the label
    // shows the item's own price only.
    void promotionShownOnlyWhenCurrent_data() {
        // The five fields are inserted in the order of the mm_bar insert below; an empty list
        // means no mm_bar row at all.
        QTest::addColumn<QStringList>("promotion"); // from date, time, to date, time, price
        QTest::addColumn<bool>("shown");
        QTest::newRow("running") << QStringList{u"2026-06-12"_s, u"00:00:00"_s, u"2026-06-26"_s,
                                                u"23:59:59"_s, u"3980"_s}
                                 << true;
        QTest::newRow("ended yesterday") << QStringList{u"2026-06-01"_s, u"00:00:00"_s,
                                                        u"2026-06-14"_s, u"23:59:59"_s, u"3980"_s}
                                         << false;
        QTest::newRow("starts tomorrow") << QStringList{u"2026-06-16"_s, u"00:00:00"_s,
                                                        u"2026-06-30"_s, u"23:59:59"_s, u"3980"_s}
                                         << false;
        // The "ends tonight" and "ended this morning" rows differ only in their end time, one
        // after and one before the fixed midday moment. Both use times without seconds.
        QTest::newRow("ends tonight")
            << QStringList{u"2026-06-01"_s, u"01:00"_s, u"2026-06-15"_s, u"23:59"_s, u"3980"_s}
            << true;
        QTest::newRow("ended this morning")
            << QStringList{u"2026-06-01"_s, u"01:00"_s, u"2026-06-15"_s, u"11:00"_s, u"3980"_s}
            << false;
        // With empty times, the period covers its whole days, so a promotion that starts and ends
        // on the sheet's own day is running.
        QTest::newRow("no times: whole days")
            << QStringList{u"2026-06-15"_s, u""_s, u"2026-06-15"_s, u""_s, u"3980"_s} << true;
        // A promotion price of 0 counts as no promotion, even inside a running period.
        QTest::newRow("no price") << QStringList{u"2026-06-12"_s, u"00:00:00"_s, u"2026-06-26"_s,
                                                 u"23:59:59"_s, u"0"_s}
                                  << false;
        // Dates that are not in yyyy-MM-dd form cannot be read, and such a promotion is not shown.
        QTest::newRow("unreadable date") << QStringList{u"2026/06/12"_s, u"00:00:00"_s,
                                                        u"2026/06/26"_s, u"23:59:59"_s, u"3980"_s}
                                         << false;
        QTest::newRow("none") << QStringList{} << false;
    }
    void promotionShownOnlyWhenCurrent() {
        QFETCH(QStringList, promotion);
        QFETCH(bool, shown);
        ServerFixture server;
        const QString code = u"8801043001014"_s;
        // The item master's columns, in order: code, name, unit, volume, cost, sale price.
        server.insert(u"mm_items"_s, {{code, u"농심 신라면 멀티 (120g×5)"_s, u"EA"_s, u"600g"_s,
                                       u"3300"_s, u"4480"_s}});
        if (!promotion.isEmpty())
            QVERIFY(server.db().ExecSql(
                server.db().QyInsert,
                u"insert into mm_bar (item_cd, ev_f_date, ev_f_time, ev_t_date, ev_t_time, "
                u"ev_sale_pp, ev_cost_pp) values (?, ?, ?, ?, ?, ?, 3100)"_s,
                QVariantList{code, promotion[0], promotion[1], promotion[2], promotion[3],
                             promotion[4]}));
        insertRequests(server, {code});

        QTemporaryDir out;
        const QString pdf = out.filePath(u"labels.pdf"_s);
        QString error;
        QVERIFY2(server::labels::WriteLabelSheet(server.db(), pdf, Noon, error), qPrintable(error));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(u"농심 신라면 멀티 (120g×5)"_s), qPrintable(text));
        // The label shows the unit and the volume joined by a middle dot.
        QVERIFY2(text.contains(u"EA · 600g"_s), qPrintable(text));
        // The item's own price is shown whether or not a promotion is running.
        QVERIFY2(text.contains(u"4,480원"_s), qPrintable(text));
        // The promotion marker, the promotion price and the regular-price marker must appear
        // together or not at all.
        QCOMPARE(text.contains(u"행사가"_s), shown);
        QCOMPARE(text.contains(u"3,980원"_s), shown);
        QCOMPARE(text.contains(u"정상가"_s), shown);
        // The expected period text is made by the same PeriodText function from the row's dates,
        // so the test checks that it is present, not how it is formatted.
        if (shown)
            QVERIFY2(text.contains(server::labels::PeriodText(
                         QDate::fromString(promotion[0], u"yyyy-MM-dd"_s),
                         QDate::fromString(promotion[2], u"yyyy-MM-dd"_s))),
                     qPrintable(text));
        else
            QVERIFY2(!text.contains(u"행사기간"_s), qPrintable(text));
    }

    // The demo's promotions include running ones and ones that ended or are to come, on any
    // day of the year, so that labels show both.
    void demoPromotionsRunAndEnd_data() {
        QTest::addColumn<QDate>("today");
        // The three days cover both year boundaries, since the demo's promotion dates are derived
        // from the day they are made for.
        QTest::newRow("new year's day") << QDate(2027, 1, 1);
        QTest::newRow("mid-year") << Noon.date();
        QTest::newRow("new year's eve") << QDate(2026, 12, 31);
    }
    void demoPromotionsRunAndEnd() {
        QFETCH(QDate, today);
        const QDateTime now(today, QTime(12, 0));
        QStringList running;
        QStringList notRunning;
        // Field 0 of each promotion is the item code, and the next five are passed to
        // CurrentPromotion. Each code is sorted into the running or the not-running list.
        for (const QStringList& p : server::demo::Promotions(today))
            (server::CurrentPromotion(p[1], p[2], p[3], p[4], p[5], now) ? running : notRunning)
                << p[0];
        QVERIFY(running.contains(u"8801043001014"_s));    // 신라면
        QVERIFY(notRunning.contains(u"8801043002028"_s)); // 짜파게티
        // Five running and four not running are expected on every one of these days.
        QCOMPARE(running.size(), 5);
        QCOMPARE(notRunning.size(), 4);
    }

    void pricesInWholeWon_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("text");
        QTest::newRow("hundreds") << 990.0 << u"990원"_s;
        QTest::newRow("thousands") << 4480.0 << u"4,480원"_s;
        QTest::newRow("millions") << 1250000.0 << u"1,250,000원"_s;
        // Halves round up: 1234.5 becomes 1,235.
        QTest::newRow("rounded") << 1234.5 << u"1,235원"_s;
        QTest::newRow("largest") << 9999999999.0 << u"9,999,999,999원"_s;
        // A price no label holds, or the till would charge, is shown as an error.
        QTest::newRow("eleven digits") << 10000000000.0 << u"가격 오류"_s;
        // The bound is applied after rounding: 9999999999.5 rounds to 10000000000, which has
        // eleven digits, so it shows the error text.
        QTest::newRow("rounded to eleven digits") << 9999999999.5 << u"가격 오류"_s;
        QTest::newRow("1e300") << 1e300 << u"가격 오류"_s;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << u"가격 오류"_s;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << u"가격 오류"_s;
        // Negative prices are errors too, as are NaN and infinity.
        QTest::newRow("negative") << -4480.0 << u"가격 오류"_s;
    }
    void pricesInWholeWon() {
        QFETCH(double, price);
        QFETCH(QString, text);
        QCOMPARE(server::labels::WonText(price), text);
    }

    // A code no symbol can carry still gets its label, with the code as text and a warning.
    void codeWithoutASymbolIsPrintedAsText_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Korean letters") << u"한우선물세트"_s << u"한우선물세트"_s;
        // Only the start of the code is looked for, since a code this long is cut short on the
        // label.
        QTest::newRow("too long for the label")
            << u"ABCDEFGHIJKLMNOPQRSTUVWXYZ-ABCDEFGHIJKLMN"_s << u"ABCDEFGH"_s;
    }
    void codeWithoutASymbolIsPrintedAsText() {
        QFETCH(QString, code);
        QFETCH(QString, shown);
        ServerFixture server;
        // A meat code is added so that the sheet holds one readable symbol; zbarimg must find that
        // symbol and nothing for the code that has none.
        insertRequests(server, {code, u"220001"_s});
        QTemporaryDir out;
        const QString pdf = out.filePath(u"labels.pdf"_s);
        QString error;
        const auto sheet = server::labels::WriteLabelSheet(server.db(), pdf, Noon, error);
        QVERIFY2(sheet, qPrintable(error));
        QCOMPARE(sheet->labels, 2);
        // Warnings take the form "<code>: no barcode symbol".
        QVERIFY(sheet->warnings.join(u'\n').contains(code + u": no barcode symbol"_s));
        QVERIFY(pdfText(pdf).contains(shown));
        QCOMPARE(decodedSymbols(pdf), QStringList{u"CODE-128:220001"_s});
    }

    // Master values beyond what a shelf label holds: a price out of range shows an error mark
    // and is listed, a long text is cut short; every word stays inside the label, and Qt has
    // nothing to warn of.
    void extremeMasterValuesStayInsideTheLabel_data() {
        QTest::addColumn<ItemRow>("item");
        QTest::addColumn<QString>("promotionPrice"); // empty: no promotion
        QTest::addColumn<QString>("shown");          // a text the label shows
        QTest::addColumn<QString>("listed");         // a text of the sheet's list; empty: none
        const QString code = u"8801043001014"_s;
        const QString name = u"농심 신라면 멀티 (120g×5)"_s;
        // Five hundred characters each, far longer than a label can hold; the volume mixes Korean
        // letters with digits.
        const QString longName = QString(500, u'한');
        const QString longUnit = QString(500, u'X');
        const QString longVolume = QString(250, u'량') + QString(250, u'9');
        // The warning writes the price in exponent form, so 1e300 appears as 1e+300.
        QTest::newRow("price 1e300")
            << ItemRow{code, name, u"EA"_s, u"600g"_s, u"3300"_s, u"1e300"_s} << QString()
            << u"가격 오류"_s << code + u": sale price 1e+300 out of range"_s;
        // 1e15 is also out of range, because it has more than ten digits in won.
        QTest::newRow("price 1e15")
            << ItemRow{code, name, u"EA"_s, u"600g"_s, u"3300"_s, u"1e15"_s} << QString()
            << u"가격 오류"_s << code + u": sale price 1e+15 out of range"_s;
        QTest::newRow("largest price")
            << ItemRow{code, name, u"EA"_s, u"600g"_s, u"3300"_s, u"9999999999"_s} << QString()
            << u"9,999,999,999원"_s << QString();
        QTest::newRow("promotion price 1e300")
            << ItemRow{code, name, u"EA"_s, u"600g"_s, u"3300"_s, u"4480"_s} << u"1e300"_s
            << u"가격 오류"_s << code + u": promotion price 1e+300 out of range"_s;
        // The sale and promotion prices are both at the largest allowed value, and the promotion
        // price is the one looked for.
        QTest::newRow("largest prices with a promotion")
            << ItemRow{code, name, u"EA"_s, u"600g"_s, u"3300"_s, u"9999999999"_s}
            << u"9999999998"_s << u"9,999,999,998원"_s << QString();
        QTest::newRow("500-character unit")
            << ItemRow{code, name, longUnit, u"600g"_s, u"3300"_s, u"4480"_s} << QString()
            << u"4,480원"_s << QString();
        QTest::newRow("500-character volume")
            << ItemRow{code, name, u"EA"_s, longVolume, u"3300"_s, u"4480"_s} << QString()
            << u"4,480원"_s << QString();
        QTest::newRow("500-character name")
            << ItemRow{code, longName, u"EA"_s, u"600g"_s, u"3300"_s, u"4480"_s} << QString()
            << u"4,480원"_s << QString();
        QTest::newRow("every text long, largest prices")
            << ItemRow{code, longName, longUnit, longVolume, u"3300"_s, u"9999999999"_s}
            << u"9999999999"_s << u"9,999,999,999원"_s << QString();
    }
    void extremeMasterValuesStayInsideTheLabel() {
        QFETCH(ItemRow, item);
        QFETCH(QString, promotionPrice);
        QFETCH(QString, shown);
        QFETCH(QString, listed);
        // Any Qt warning emitted during the test, such as one from the painter or font code, fails
        // it.
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        ServerFixture server;
        server.insert(u"mm_items"_s, {item});
        if (!promotionPrice.isEmpty())
            QVERIFY(server.db().ExecSql(
                server.db().QyInsert,
                u"insert into mm_bar (item_cd, ev_f_date, ev_f_time, ev_t_date, ev_t_time, "
                u"ev_sale_pp) values (?, '2026-06-01', '00:00:00', '2026-06-30', '23:59:59', ?)"_s,
                {item.first(), promotionPrice}));
        insertRequests(server, {item.first()});

        QTemporaryDir out;
        const QString pdf = out.filePath(u"labels.pdf"_s);
        QString error;
        const auto sheet = server::labels::WriteLabelSheet(server.db(), pdf, Noon, error);
        QVERIFY2(sheet, qPrintable(error));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(shown), qPrintable(text));
        // "-9,223" is how the lowest 64-bit integer starts once digits are grouped. This checks
        // that no huge price reaches the label as that number.
        QVERIFY2(!text.contains(u"-9,223"_s), qPrintable(text));
        const QString list = sheet->warnings.join(u'\n');
        if (listed.isEmpty())
            QVERIFY2(list.isEmpty(), qPrintable(list));
        else
            QVERIFY2(list.contains(listed), qPrintable(list));
        // Even with overlong texts, the barcode must still decode to the item's code.
        QCOMPARE(decodedSymbols(pdf), QStringList{u"EAN-13:"_s + item.first()});

        // The sheet holds a single label, so every word on the first page must lie inside the
        // first label's rectangle, in millimetres.
        const QRectF label = server::labels::LabelStock().labelRect(0);
        const QList<PdfWord> words = pdfWords(pdf);
        QVERIFY(!words.isEmpty());
        for (const PdfWord& word : words)
            QVERIFY2(label.contains(word.box),
                     qPrintable(u"\"%1\" at %2, %3 to %4, %5 mm"_s.arg(word.text.left(20))
                                    .arg(word.box.left())
                                    .arg(word.box.top())
                                    .arg(word.box.right())
                                    .arg(word.box.bottom())));
    }

    // Codes come from the terminals: a control character or a direction override in one is
    // neither printed into the command's output nor lets the code read backwards on the sheet.
    void codesWithControlCharactersAreNeutralised() {
        ServerFixture server;
        // The newline would make a fake summary line if the code were echoed into the output as it
        // stands.
        const QString forged = u"FORGED\nlabels: 99 label(s) on 9 page(s)"_s;
        // Terminal escape sequences that would clear the screen and turn the text red.
        const QString escape = u"\x1b[2J\x1b[31mRED"_s;
        const QString reversed = u"ABC"_s + Rlo + u"DEF"_s;
        insertRequests(server, {forged, escape, reversed});
        QTemporaryDir out;
        const QString pdf = out.filePath(u"labels.pdf"_s);
        QByteArray errors;
        // Runs the real server executable, because the log escaping happens in the command's
        // output.
        const std::optional<QByteArray> output =
            run(QStringLiteral(MVPDA_SERVER_EXECUTABLE),
                {u"labels"_s, u"--db"_s, server.databaseArgument(), u"--out"_s, pdf}, &errors);
        QVERIFY2(output, errors.constData());
        // The output must contain neither a raw escape byte nor the override encoded in UTF-8.
        QVERIFY2(!output->contains('\x1b') && !output->contains(Rlo.toUtf8()), output->constData());
        // Every output line must begin with a timestamp, which proves the code's embedded newline
        // did not start a new line.
        static const QRegularExpression logLine(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "_s);
        const QStringList lines = QString::fromUtf8(*output).split(u'\n', Qt::SkipEmptyParts);
        for (const QString& line : lines)
            QVERIFY2(logLine.match(line).hasMatch(), qPrintable(line));
        QVERIFY2(output->contains("FORGED\\x0alabels: 99"), output->constData());
        QVERIFY2(output->contains("\\x1b[2J\\x1b[31mRED"), output->constData());
        QVERIFY2(output->contains("ABC\\u202eDEF"), output->constData());

        const QString text = pdfText(pdf);
        // "FED" would show up if the override reversed the code's tail on the sheet.
        QVERIFY2(!text.contains(u"FED"_s), qPrintable(text));
        // On the sheet the override is printed as a question mark.
        QVERIFY2(text.contains(u"ABC?DEF"_s), qPrintable(text));
        QVERIFY2(!text.contains(QChar(0x1b)), qPrintable(text));
    }

    // No request, or only requests without a code: a clear reason and no file.
    void noRequestsNoSheet_data() {
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("none") << QStringList{};
        // A code that is empty or only whitespace does not count as a request.
        QTest::newRow("empty codes") << QStringList{u""_s, u"   "_s};
    }
    void noRequestsNoSheet() {
        QFETCH(QStringList, codes);
        ServerFixture server;
        QCOMPARE(server::LoadDemoData(server.db(), 0, Noon.date()), server::DemoLoad::Loaded);
        for (int i = 0; i < codes.size(); ++i)
            QVERIFY(server.db().ExecSql(server.db().QyInsert,
                                        u"insert into up_tt_barprint (store, terminal, item_cd) "
                                        u"values ('', ?, ?)"_s,
                                        {u"127.0.0.%1"_s.arg(i + 1), codes.at(i)}));
        QTemporaryDir out;
        const QString pdf = out.filePath(u"labels.pdf"_s);
        QString error;
        // The writer must fail and give a reason. The check below makes sure it did not leave a
        // file behind.
        QVERIFY(!server::labels::WriteLabelSheet(server.db(), pdf, Noon, error));
        QVERIFY2(error.contains(u"no barcode print requests"_s), qPrintable(error));
        QVERIFY(!QFile::exists(pdf));
    }

    // The command itself: its exit code, its message and the file it leaves.
    void labelsCommand() {
        ServerFixture server;
        QTemporaryDir out;
        const QString pdf = out.filePath(u"labels.pdf"_s);
        const QStringList arguments = {u"labels"_s, u"--db"_s, server.databaseArgument(),
                                       u"--out"_s, pdf};
        QByteArray errors;
        // The fresh fixture has no requests, so the command must fail.
        QVERIFY(!run(QStringLiteral(MVPDA_SERVER_EXECUTABLE), arguments, &errors));
        QVERIFY2(errors.contains("no barcode print requests"), errors.constData());
        QVERIFY(!QFile::exists(pdf));

        // After one request is added, the same arguments must succeed and report the label and
        // page counts.
        insertRequests(server, {u"8801043001014"_s});
        const std::optional<QByteArray> output =
            run(QStringLiteral(MVPDA_SERVER_EXECUTABLE), arguments, &errors);
        QVERIFY2(output, errors.constData());
        QVERIFY2(output->contains("1 label(s) on 1 page(s)"), output->constData());
        QCOMPARE(decodedSymbols(pdf), QStringList{u"EAN-13:8801043001014"_s});

        // A database path that does not exist must fail the command and must not be created by it.
        const QString missing = out.filePath(u"no such.db"_s);
        QVERIFY(!run(QStringLiteral(MVPDA_SERVER_EXECUTABLE),
                     {u"labels"_s, u"--db"_s, missing, u"--out"_s, pdf}, &errors));
        QVERIFY2(errors.contains("no database"), errors.constData());
        QVERIFY(!QFile::exists(missing));
        // Leaving out --out is an argument error, reported on standard error.
        QVERIFY(!run(QStringLiteral(MVPDA_SERVER_EXECUTABLE),
                     {u"labels"_s, u"--db"_s, server.databaseArgument()}, &errors));
        QVERIFY2(errors.contains("labels wants --out"), errors.constData());
    }
};

QTEST_MAIN(TestServerLabels)
#include "test_server_labels.moc"
