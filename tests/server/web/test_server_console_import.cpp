/*
 * Tests the console's import and taken routes by calling an HttpRouter directly with signed-in
 * requests, as the HTTP server does once its gate lets a user through. ConsoleSite builds a
 * PageDatabase over a ServerFixture's target and registers the import pages and the taken routes
 * on one router. It offers post, get and check helpers, which spool each upload to a numbered file
 * and pass it on as an HttpUpload. An import takes two requests: POST /import checks a file and
 * keeps it under a 32-character id, then POST /import/confirm with that id stores the rows. The
 * tests count the kept files between the two steps. The taken tests send purchases through a
 * TerminalClient and read the office_taken_at column of up_tt_buy back.
 */
#include "server/data/pagedatabase.h"
#include "server/data/uploadrows.h"
#include "server/office/workbooks.h"
#include "server/serverfixture.h"
#include "server/statussite.h"
#include "server/web/checkedimports.h"
#include "server/web/importpage.h"
#include "server/web/takenpage.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

// The good file has a header and two item rows, both with numeric sale_pp values; the import tests
// expect exactly these two rows to be stored from it.
const QString ItemsCsv =
    u"item_cd,item_nm,sale_pp\n8801,한우 등심,45000\n8802,돼지 삼겹살,2380\n"_s;
// Two refused lines, 3 and 5, among good ones.
const QString ItemsCsvTwoBad = u"item_cd,item_nm,sale_pp\n8801,한우 등심,45000\n8802,삼겹살,천원\n"
                               u"8803,목살,1200\n8804,갈비,12x\n"_s;

// The console's import and taken routes over the server's database, called as the HTTP server
// calls them once the gate let a signed-in user through.
class ConsoleSite {
public:
    // Both route sets share the one writes_ database, whose message callback drops everything. The
    // checked folder lies inside files_, which is where kept() later counts files; the members are
    // all built before the constructor body adds the routes.
    explicit ConsoleSite(ServerFixture& server)
        : writes_(
              server.target(), [](const QString&) {}, true) {
        server::AddImportPages(router_, writes_, files_.filePath(u"checked"_s));
        server::AddTakenRoutes(router_, writes_);
    }

    // A file the browser sent, spooled as the HTTP server spools it.
    server::HttpUpload upload(const QString& fileName, const QByteArray& bytes) {
        // Each upload gets the next numbered name, upload-1, upload-2 and so on, so two uploads in
        // one test never overwrite each other's spooled file.
        const QString path = files_.filePath(u"upload-%1"_s.arg(++uploads_));
        QFile file(path);
        // A failed open or a short write stops the whole test run through qFatal, instead of
        // failing a single check.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot spool the upload");
        // The HttpUpload holds the browser's file name, the spooled path and the byte count, in
        // that order.
        return {fileName, path, bytes.size()};
    }
    // Reads a file from disk whole and spools it under the browser name given, which keeps binary
    // workbooks byte for byte.
    server::HttpUpload uploadFile(const QString& fileName, const QString& from) {
        QFile file(from);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the workbook");
        return upload(fileName, file.readAll());
    }

    // Every POST carries a sign-in for user, kim by default, and store, empty by default, plus a
    // csrf field equal to the sign-in token so the routes' token check passes. Because csrf is
    // inserted after the caller's fields are copied, a csrf passed by the caller is replaced.
    server::HttpResponse post(const QString& path, const QHash<QString, QString>& fields,
                              const QHash<QString, server::HttpUpload>& files = {},
                              const QString& user = u"kim"_s, const QString& store = {}) {
        server::HttpRequest request{"POST", path};
        request.signIn = server::HttpSignIn{user, store, "token"};
        request.form.fields = fields;
        request.form.fields.insert(u"csrf"_s, u"token"_s);
        request.form.files = files;
        return router_.route(request);
    }
    // A GET carries kim's sign-in with no store and no form fields.
    server::HttpResponse get(const QString& path) {
        server::HttpRequest request{"GET", path};
        request.signIn = server::HttpSignIn{u"kim"_s, {}, "token"};
        return router_.route(request);
    }
    // The check of a CSV file of items.
    server::HttpResponse check(const QString& csv, const QString& user = u"kim"_s,
                               const QString& fileName = u"items.csv"_s) {
        // The form holds only table mm_items, mode merge and the file; encoding and sheet are left
        // out, so the route's defaults apply to them.
        return post(u"/import"_s, {{u"table"_s, u"mm_items"_s}, {u"mode"_s, u"merge"_s}},
                    {{u"file"_s, upload(fileName, csv.toUtf8())}}, user);
    }
    // Counts the files in the checked folder; -1 only when the temporary directory could not be
    // created.
    int kept() const { return files_.isValid() ? checkedFiles() : -1; }

private:
    int checkedFiles() const {
        // Only regular files are listed, so subfolders never add to the count.
        return int(QDir(files_.filePath(u"checked"_s)).entryList(QDir::Files).size());
    }

    // Holds both the spooled uploads and the checked folder, and is removed with the site at the
    // end of each test.
    QTemporaryDir files_;
    // Numbers the spooled upload files; starts at 0, so the first upload is upload-1.
    int uploads_ = 0;
    server::PageDatabase writes_;
    server::HttpRouter router_;
};

// The response body decoded as UTF-8, for text searches.
QString html(const server::HttpResponse& response) {
    return QString::fromUtf8(response.body);
}

// The id the page's confirmation form carries; empty when it has none.
QString confirmId(const server::HttpResponse& response) {
    // The lazy .*? stops at the first id field after the import-confirm form tag. Without
    // DotMatchesEverythingOption the tag and the field must sit on one line of the body. A failed
    // match gives empty text from captured(1), which is what a page without a confirmation
    // returns.
    static const QRegularExpression id(
        u"<form[^>]*id=\"import-confirm\"[^>]*>.*?name=\"id\" value=\"([0-9a-f]+)\""_s);
    return id.match(html(response)).captured(1);
}

// The listed errors, as text.
QStringList errorItems(const server::HttpResponse& response) {
    // First takes the text inside the import-errors list, then every li item in it. With no list
    // the outer capture is empty and the result is an empty list.
    static const QRegularExpression list(u"<ol id=\"import-errors\">(.*?)</ol>"_s);
    static const QRegularExpression item(u"<li>(.*?)</li>"_s);
    QStringList items;
    for (const QRegularExpressionMatch& match :
         item.globalMatch(list.match(html(response)).captured(1)))
        items << match.captured(1);
    return items;
}

// The rows of mm_items as lists of item_cd, item_nm and sale_pp text.
QList<QStringList> items(ServerFixture& server) {
    return server.rows(u"mm_items"_s, {u"item_cd"_s, u"item_nm"_s, u"sale_pp"_s});
}

// The upload description of the tt_buy kind; its start, row and end messages are what the terminal
// sends below.
const catalogue::Upload& purchases() {
    return catalogue::UploadOf(u"tt_buy"_s);
}

// An upload of purchases as a terminal sends it, waiting until the server logged it.
bool uploadPurchases(ServerFixture& server, const QStringList& items) {
    // upload_log is counted before sending, so the wait below ends only on a new log line and not
    // on one that was already there.
    TerminalClient terminal(server.port());
    const qint64 before = server.count(u"upload_log"_s);
    // The start message carries the row count as text, for example "2" for two items.
    terminal.send(purchases().start, QString::number(items.size()));
    for (const QString& item : items)
        terminal.sendRow(purchases().row,
                         {u"2026-12-15"_s, u"C001"_s, item, u"0"_s, u"1000"_s, u"2"_s, u"2000"_s});
    terminal.send(purchases().end, purchases().end);
    // Waits up to 20000 ms for upload_log to grow; false means the server never logged the upload.
    return QTest::qWaitFor([&] { return server.count(u"upload_log"_s) > before; }, 20000);
}

QStringList takenItems(ServerFixture& server) {
    QStringList taken;
    // Lists the item codes whose office_taken_at is not the fixture's <null> text, in the order
    // the fixture returns the rows.
    for (const QStringList& row : server.rows(u"up_tt_buy"_s, {u"item_cd"_s, u"office_taken_at"_s}))
        if (row.value(1) != u"<null>"_s)
            taken << row.value(0);
    return taken;
}

} // namespace

// Each slot builds its own ServerFixture and ConsoleSite, so no kept check, row or spooled file
// carries from one test to the next.
class TestServerConsoleImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The GET form must be multipart and carry the csrf token. It must list both masters, offer
    // every mode and encoding choice, and have a sheet field and the check button.
    void theFormOffersTheMastersAndItsChoices() {
        ServerFixture server;
        ConsoleSite site(server);
        const server::HttpResponse form = site.get(u"/import"_s);
        QCOMPARE(form.status, 200);
        const QString page = html(form);
        QVERIFY(page.contains(u"enctype=\"multipart/form-data\""_s));
        QVERIFY(page.contains(u"<input type=\"hidden\" name=\"csrf\" value=\"token\">"_s));
        QVERIFY(page.contains(u"<option value=\"mm_items\">상품마스타 (mm_items)</option>"_s));
        QVERIFY(page.contains(u"<option value=\"mm_com\">거래처 마스타 (mm_com)</option>"_s));
        // QVERIFY2 prints the value that is missing when one choice is absent.
        for (const QString& value : {u"merge"_s, u"replace"_s, u"auto"_s, u"utf-8"_s, u"cp949"_s})
            QVERIFY2(page.contains(u"value=\"%1\""_s.arg(value)), qPrintable(value));
        QVERIFY(page.contains(u"name=\"sheet\""_s));
        QVERIFY(page.contains(u">검사</button>"_s));
    }

    // A file with two bad lines: both named, nothing stored, nothing to confirm; the fixed file
    // is counted, and its confirmation stores it.
    void badLinesAreNamedThenTheFixedFileIsImported() {
        ServerFixture server;
        ConsoleSite site(server);
        const server::HttpResponse bad = site.check(ItemsCsvTwoBad);
        // 422 means the file was read but refused: no row is stored and nothing is kept for a
        // confirmation.
        QCOMPARE(bad.status, 422);
        // The error texts come back HTML-escaped, hence the &quot; around each value.
        QCOMPARE(
            errorItems(bad),
            (QStringList{u"items.csv:3: sale_pp (판매가) &quot;천원&quot;: 숫자가 아닙니다"_s,
                         u"items.csv:5: sale_pp (판매가) &quot;12x&quot;: 숫자가 아닙니다"_s}));
        QVERIFY(confirmId(bad).isEmpty());
        QVERIFY(html(bad).contains(u"id=\"import-form\""_s)); // to check the fixed file
        // A refused check keeps no file in the checked folder.
        QCOMPARE(server.count(u"mm_items"_s), 0);
        QCOMPARE(site.kept(), 0);

        const server::HttpResponse good = site.check(ItemsCsv);
        QCOMPARE(good.status, 200);
        // The summary shows two numeric cells of 2 for the file's two good rows.
        QVERIFY(html(good).contains(u"<td class=\"n\">2</td><td class=\"n\">2</td>"_s));
        QCOMPARE(server.count(u"mm_items"_s), 0); // only checked
        // The id is 32 characters long, all of them lowercase hex, since confirmId only accepts
        // those.
        const QString id = confirmId(good);
        QCOMPARE(id.size(), 32);
        QCOMPARE(site.kept(), 1);

        // The confirmation sends only the id; the table and the mode come from the kept check.
        const server::HttpResponse imported = site.post(u"/import/confirm"_s, {{u"id"_s, id}});
        QCOMPARE(imported.status, 200);
        QVERIFY(html(imported).contains(u"id=\"import-done\""_s));
        QCOMPARE(items(server), (QList<QStringList>{{u"8801"_s, u"한우 등심"_s, u"45000"_s},
                                                    {u"8802"_s, u"돼지 삼겹살"_s, u"2380"_s}}));
        // The kept file is removed once its rows are imported.
        QCOMPARE(site.kept(), 0);
        // Once imported, the id is spent.
        QCOMPARE(site.post(u"/import/confirm"_s, {{u"id"_s, id}}).status, 404);
    }

    // 205 rows, each with x as sale_pp, give 205 errors. The page lists only the first 200 and
    // states the full count of 205.
    void aLongListShowsItsFirstErrorsAndTheirCount() {
        ServerFixture server;
        ConsoleSite site(server);
        // The header has only two columns; item_nm is absent, and the check still reports the bad
        // prices rather than the missing column.
        QString csv = u"item_cd,sale_pp\n"_s;
        for (int line = 0; line < 205; ++line)
            csv += u"%1,x\n"_s.arg(8801000 + line);
        const server::HttpResponse bad = site.check(csv);
        QCOMPARE(bad.status, 422);
        QCOMPARE(errorItems(bad).size(), 200);
        QVERIFY(html(bad).contains(u"처음 200개만 보입니다 (모두 205개)."_s));
    }

    // The confirmation imports the file that was checked, whatever the browser sends with it.
    void theConfirmationImportsTheCheckedFileOnly_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("id"); // "*": the id of kim's check
        QTest::newRow("another user's id") << u"lee"_s << u"*"_s;
        QTest::newRow("unknown id") << u"kim"_s << u"0123456789abcdef0123456789abcdef"_s;
        QTest::newRow("a path") << u"kim"_s << u"../../etc/passwd"_s;
        QTest::newRow("no id") << u"kim"_s << QString();
    }
    void theConfirmationImportsTheCheckedFileOnly() {
        QFETCH(QString, user);
        QFETCH(QString, id);
        ServerFixture server;
        ConsoleSite site(server);
        // kim checks first, so a real id exists for the "*" row and for the final confirmation.
        const QString checked = confirmId(site.check(ItemsCsv));
        QVERIFY(!checked.isEmpty());
        const server::HttpResponse refused =
            site.post(u"/import/confirm"_s, {{u"id"_s, id == u"*"_s ? checked : id}}, {}, user);
        QCOMPARE(refused.status, 404);
        // The same no-checked-file message appears in all four cases.
        QVERIFY(html(refused).contains(u"검사한 파일이 없습니다"_s));
        QCOMPARE(server.count(u"mm_items"_s), 0);
        // kim's check still waits for kim.
        QCOMPARE(site.post(u"/import/confirm"_s, {{u"id"_s, checked}}).status, 200);
        // The final confirmation stored both rows of ItemsCsv.
        QCOMPARE(server.count(u"mm_items"_s), 2);
    }

    // A user's new check replaces their last; other users' checks stay.
    void aNewCheckDropsTheUsersLastOne() {
        // kim checks twice with lee's check in between. kim's second check replaces the first, so
        // two files remain: kim's second and lee's.
        ServerFixture server;
        ConsoleSite site(server);
        const QString first = confirmId(site.check(ItemsCsv));
        const QString others = confirmId(site.check(ItemsCsv, u"lee"_s));
        const QString second = confirmId(site.check(ItemsCsv));
        QCOMPARE(site.kept(), 2);
        // kim's first id is gone, while the second and lee's still import, and after both imports
        // no file is kept.
        QCOMPARE(site.post(u"/import/confirm"_s, {{u"id"_s, first}}).status, 404);
        QCOMPARE(site.post(u"/import/confirm"_s, {{u"id"_s, second}}).status, 200);
        QCOMPARE(site.post(u"/import/confirm"_s, {{u"id"_s, others}}, {}, u"lee"_s).status, 200);
        QCOMPARE(site.kept(), 0);
    }

    // Drives CheckedImports directly, with one check for each user, so no user's new check
    // replaces another's; only the limit on kept checks drops files.
    void onlyAFewChecksAreKept() {
        QTemporaryDir folder;
        QTemporaryDir sources;
        const QString source = sources.filePath(u"items.csv"_s);
        QFile file(source);
        // A one-column source with one row, written to a separate folder so that only kept checks
        // land in the checked folder.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("item_cd\n1\n") > 0);
        file.close();
        server::CheckedImports kept(folder.filePath(u"checked"_s));
        QStringList ids;
        // MaxKept + 3 users each keep one check, three more than the limit; a keep that gives no
        // id leaves empty text in ids.
        for (int user = 0; user < server::CheckedImports::MaxKept + 3; ++user)
            ids << kept.keep(u"user%1"_s.arg(user), source, u"items.csv"_s, {}).value_or(QString());
        // Both the in-memory count and the files on disk stop at MaxKept.
        QCOMPARE(kept.size(), server::CheckedImports::MaxKept);
        QCOMPARE(QDir(folder.filePath(u"checked"_s)).entryList(QDir::Files).size(),
                 server::CheckedImports::MaxKept);
        QVERIFY(!kept.take(u"user0"_s, ids.first())); // the oldest went first
        // The last user's id still takes. take removes the check from the kept set but leaves its
        // file in place for the caller.
        const std::optional<server::CheckedImport> newest =
            kept.take(u"user%1"_s.arg(ids.size() - 1), ids.last());
        QVERIFY(newest);
        QVERIFY(QFile::exists(newest->request.file));
        // drop is static and deletes the file of the check that was taken.
        server::CheckedImports::drop(*newest);
        QVERIFY(!QFile::exists(newest->request.file));
    }

    // Rows that changed in the database after the check are counted again by the import.
    void theConfirmationCountsTheDatabaseAsItIsThen() {
        // 8801 is inserted after the check and before the confirmation. The import still ends with
        // two rows, 8801 and 8802, because it works against mm_items as it is at that moment.
        ServerFixture server;
        ConsoleSite site(server);
        const QString id = confirmId(site.check(ItemsCsv));
        server.insert(u"mm_items"_s, {{u"8801"_s, u"한우 등심"_s}});
        const server::HttpResponse imported = site.post(u"/import/confirm"_s, {{u"id"_s, id}});
        QCOMPARE(imported.status, 200);
        QCOMPARE(server.count(u"mm_items"_s), 2);
    }

    // A vendor workbook from test::WriteVendorWorkbook goes through the form into mm_com, in
    // replace mode and with a named sheet. The check page names the sheet, and the confirmation
    // stores the one vendor row.
    void aWorkbookThroughTheForm() {
        ServerFixture server;
        ConsoleSite site(server);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"vendors.xlsx"_s);
        QVERIFY(test::WriteVendorWorkbook(file));
        const server::HttpResponse checked =
            site.post(u"/import"_s,
                      {{u"table"_s, u"mm_com"_s},
                       {u"mode"_s, u"replace"_s},
                       {u"encoding"_s, u"auto"_s},
                       {u"sheet"_s, u"거래처 목록"_s}},
                      {{u"file"_s, site.uploadFile(u"거래처.xlsx"_s, file)}});
        // On failure the body is printed, so the page's own message shows.
        QVERIFY2(checked.status == 200, checked.body.constData());
        QVERIFY(html(checked).contains(u"시트 거래처 목록"_s));
        QCOMPARE(site.post(u"/import/confirm"_s, {{u"id"_s, confirmId(checked)}}).status, 200);
        QCOMPARE(server.rows(u"mm_com"_s, {u"com_cd"_s, u"com_nm"_s}),
                 (QList<QStringList>{{u"900001"_s, u"엑셀 상사"_s}}));
    }

    // What the browser sends is shown as text: its file name, the file's values, the fields.
    void hostileNamesAndValuesAreEscaped() {
        // The data row puts a script tag into sale_pp, and the file name hides an img tag behind a
        // Windows folder path.
        ServerFixture server;
        ConsoleSite site(server);
        const server::HttpResponse bad =
            site.check(u"item_cd,sale_pp\n8801,<script>alert(1)</script>\n"_s, u"kim"_s,
                       u"C:\\Users\\x\\<img src=x onerror=alert(1)>.csv"_s);
        QCOMPARE(bad.status, 422);
        const QString page = html(bad);
        QVERIFY(!page.contains(u"<script>"_s));
        QVERIFY(!page.contains(u"<img"_s));
        QVERIFY(page.contains(u"&lt;img src=x onerror=alert(1)&gt;.csv:2"_s));
        QVERIFY(!page.contains(u"Users"_s)); // the sender's folders are not shown
        QVERIFY(page.contains(u"&lt;script&gt;"_s));

        // A sheet value with a quote and tags must come back only inside an escaped value
        // attribute, never as markup.
        const server::HttpResponse sheet =
            site.post(u"/import"_s, {{u"table"_s, u"mm_items"_s}, {u"sheet"_s, u"\"><b>x</b>"_s}},
                      {{u"file"_s, site.upload(u"a.csv"_s, ItemsCsv.toUtf8())}});
        QVERIFY(!html(sheet).contains(u"<b>"_s));
        QVERIFY(html(sheet).contains(u"value=\"&quot;&gt;&lt;b&gt;x&lt;/b&gt;\""_s));
    }

    // Each row breaks one choice: a table that is not a master, a mode other than merge or
    // replace, an encoding other than auto, utf-8 or cp949, or no file.
    void badChoicesAreRefused_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown master") << u"up_tt_buy"_s << u"merge"_s << u"auto"_s << true
                                        << u"가져올 기준 자료를 목록에서 고르세요."_s;
        QTest::newRow("unknown mode") << u"mm_items"_s << u"drop"_s << u"auto"_s << true
                                      << u"방식은 합치기 또는 바꾸기입니다."_s;
        QTest::newRow("unknown encoding") << u"mm_items"_s << u"merge"_s << u"latin1"_s << true
                                          << u"문자 코드는 자동, UTF-8 또는 CP949입니다."_s;
        QTest::newRow("no file") << u"mm_items"_s << u"merge"_s << u"auto"_s << false
                                 << u"가져올 파일을 고르세요. 빈 파일은 가져올 수 없습니다."_s;
    }
    void badChoicesAreRefused() {
        QFETCH(QString, table);
        QFETCH(QString, mode);
        QFETCH(QString, encoding);
        QFETCH(bool, withFile);
        QFETCH(QString, message);
        ServerFixture server;
        ConsoleSite site(server);
        QHash<QString, server::HttpUpload> files;
        // Only the no file row leaves out the upload.
        if (withFile)
            files.insert(u"file"_s, site.upload(u"a.csv"_s, ItemsCsv.toUtf8()));
        const server::HttpResponse refused =
            site.post(u"/import"_s,
                      {{u"table"_s, table}, {u"mode"_s, mode}, {u"encoding"_s, encoding}}, files);
        // All four rows are refused with 400, keep no file and store no row.
        QCOMPARE(refused.status, 400);
        // The expected message is compared HTML-escaped, as the page writes it; the body is
        // printed on failure.
        QVERIFY2(html(refused).contains(message.toHtmlEscaped()), refused.body.constData());
        QCOMPARE(site.kept(), 0);
        QCOMPARE(server.count(u"mm_items"_s), 0);
    }

    // The button marks the rows the page showed, not those that came after.
    void takenMarksUpToTheCursorOnly() {
        // Two purchases come in and the form is built for cursor 2; then a third purchase arrives.
        // Posting cursor 2 must mark only the first two.
        ServerFixture server;
        ConsoleSite site(server);
        QVERIFY(uploadPurchases(server, {u"8801"_s, u"8802"_s}));
        server::HttpRequest today{"GET", u"/"_s};
        today.signIn = server::HttpSignIn{u"kim"_s, {}, "token"};
        // TakenForm builds the button's form for a signed-in request and the given cursor; for a
        // request without a sign-in it returns empty text.
        const QString form = server::TakenForm(today, purchases(), 2);
        QVERIFY(form.contains(u"action=\"/taken/tt_buy\""_s));
        QVERIFY(form.contains(u"name=\"cursor\" value=\"2\""_s));
        QVERIFY(form.contains(u"name=\"csrf\""_s));
        QVERIFY(form.contains(u">가져간 것으로 표시</button>"_s));
        QVERIFY(server::TakenForm(server::HttpRequest{"GET", u"/"_s}, purchases(), 2).isEmpty());
        QVERIFY(uploadPurchases(server, {u"8803"_s})); // after the page was shown

        const server::HttpResponse marked = site.post(
            u"/taken/tt_buy"_s, {{u"cursor"_s, u"2"_s}, {u"back"_s, u"/purchases?page=2"_s}});
        QCOMPARE(marked.status, 303);
        QVERIFY(marked.headers.contains(qMakePair("Location"_ba, "/purchases?page=2"_ba)));
        // 8803 arrived after cursor 2 and stays unmarked.
        QCOMPARE(takenItems(server), (QStringList{u"8801"_s, u"8802"_s}));
    }

    // Each row is refused before anything is marked: an unknown kind with 404, and a missing,
    // negative, non-numeric, too large or ahead-of-the-rows cursor with 400. Only one purchase is
    // uploaded, so 3 must be refused as ahead of the rows.
    void takenRefusesBadRequests_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown kind") << u"mm_items"_s << u"1"_s << 404;
        QTest::newRow("no cursor") << u"tt_buy"_s << QString() << 400;
        QTest::newRow("negative") << u"tt_buy"_s << u"-1"_s << 400;
        QTest::newRow("not a number") << u"tt_buy"_s << u"1; drop table x"_s << 400;
        // Twenty digits exceed the range of a qint64, which ends near 9.22e18.
        QTest::newRow("too large") << u"tt_buy"_s << u"99999999999999999999"_s << 400;
        QTest::newRow("ahead of the rows") << u"tt_buy"_s << u"3"_s << 400;
    }
    void takenRefusesBadRequests() {
        QFETCH(QString, kind);
        QFETCH(QString, cursor);
        QFETCH(int, status);
        ServerFixture server;
        ConsoleSite site(server);
        QVERIFY(uploadPurchases(server, {u"8801"_s}));
        const server::HttpResponse refused =
            site.post(u"/taken/"_s + kind, {{u"cursor"_s, cursor}});
        QCOMPARE(refused.status, status);
        // Every refusal shows an element with the error class.
        QVERIFY(html(refused).contains(u"class=\"error\""_s));
        QVERIFY(takenItems(server).isEmpty());
    }

    // A back value that leaves the server or breaks the header falls back to /, and only a path on
    // this server is kept together with its query.
    void takenGoesBackOnlyToThisServer_data() {
        QTest::addColumn<QString>("back");
        QTest::addColumn<QByteArray>("location");
        QTest::newRow("none") << QString() << "/"_ba;
        QTest::newRow("another site") << u"https://example.com/"_s << "/"_ba;
        QTest::newRow("scheme-relative") << u"//example.com/x"_s << "/"_ba;
        QTest::newRow("backslash") << u"/\\example.com"_s << "/"_ba;
        QTest::newRow("header injection") << u"/\r\nSet-Cookie: x=1"_s << "/"_ba;
        QTest::newRow("a page") << u"/stock?from=2026-12-01"_s << "/stock?from=2026-12-01"_ba;
    }
    void takenGoesBackOnlyToThisServer() {
        QFETCH(QString, back);
        QFETCH(QByteArray, location);
        ServerFixture server;
        ConsoleSite site(server);
        // Cursor 0 with no uploads still answers 303, so only the Location header is under test.
        const server::HttpResponse marked =
            site.post(u"/taken/tt_buy"_s, {{u"cursor"_s, u"0"_s}, {u"back"_s, back}});
        QCOMPARE(marked.status, 303);
        QVERIFY(marked.headers.contains(qMakePair("Location"_ba, location)));
    }

    // On a database of several stores a store's user marks their store's rows; the chain's
    // office marks every store's.
    void aStoreUserMarksOnlyTheirStore() {
        // Two fixtures, store S1 and store S2, on one database; the site runs on the first.
        ServerFixture first(server::ServerPolicy(), u"S1"_s);
        ServerFixture second(first, u"S2"_s);
        ConsoleSite site(first);
        QVERIFY(uploadPurchases(first, {u"1001"_s}));
        QVERIFY(uploadPurchases(second, {u"2001"_s}));
        // The last upload number across both stores, so the cursor covers both uploads.
        const std::optional<qint64> last = server::LastUploadNumber(first.db(), purchases());
        QVERIFY(last);
        const QString cursor = QString::number(*last);
        // s2, signed in for store S2, marks only S2's row, 2001.
        QCOMPARE(
            site.post(u"/taken/tt_buy"_s, {{u"cursor"_s, cursor}}, {}, u"s2"_s, u"S2"_s).status,
            303);
        QCOMPARE(takenItems(first), QStringList{u"2001"_s});
        // 1002 arrives after the cursor was taken. The office user, with no store, then marks
        // 1001, while 1002 stays unmarked.
        QVERIFY(uploadPurchases(first, {u"1002"_s}));
        QCOMPARE(site.post(u"/taken/tt_buy"_s, {{u"cursor"_s, cursor}}, {}, u"office"_s).status,
                 303);
        QCOMPARE(takenItems(first), (QStringList{u"1001"_s, u"2001"_s}));
    }

    // A store with masters of its own takes its own users' files into them, not another store's.
    void anotherStoresUserCannotImportHere() {
        // Skipped unless the fixture runs on PostgreSQL.
        ServerFixture first;
        if (!first.onPostgres())
            QSKIP("masters of a store's own are kept on PostgreSQL");
        // store runs as S1 over first's database, with masters of its own.
        ServerFixture store(first, u"S1"_s, true);
        ConsoleSite site(store);
        QCOMPARE(site.check(ItemsCsv, u"s2"_s).status, 200); // no store: the chain's office
        // s2, signed in for S2, is refused with 403 at S1's server, with the page naming store S2.
        const server::HttpResponse refused =
            site.post(u"/import"_s, {{u"table"_s, u"mm_items"_s}},
                      {{u"file"_s, site.upload(u"a.csv"_s, ItemsCsv.toUtf8())}}, u"s2"_s, u"S2"_s);
        QCOMPARE(refused.status, 403);
        QVERIFY(html(refused).contains(u"매장 S2의 기준 정보는 그 매장의 서버에서"_s));

        // The store's own user imports into the store's masters, not the shared ones.
        const server::HttpResponse checked =
            site.post(u"/import"_s, {{u"table"_s, u"mm_items"_s}},
                      {{u"file"_s, site.upload(u"a.csv"_s, ItemsCsv.toUtf8())}}, u"s1"_s, u"S1"_s);
        QCOMPARE(checked.status, 200);
        QCOMPARE(
            site.post(u"/import/confirm"_s, {{u"id"_s, confirmId(checked)}}, {}, u"s1"_s, u"S1"_s)
                .status,
            200);
        // The rows land in the store's own masters, and none in first's shared mm_items.
        QCOMPARE(store.count(u"mm_items"_s), 2);
        QCOMPARE(first.count(u"mm_items"_s), 0);
    }
};

QTEST_GUILESS_MAIN(TestServerConsoleImport)
#include "test_server_console_import.moc"
