/*
 * Drives server::ReadHttpForm on bodies written to a temporary file, the way a request arrives
 * with its body already on disk, and compares each result as sorted text. read wraps a body in a
 * minimal POST request with the given content type; described flattens fields and uploaded files
 * into comparable strings, reading each upload back and checking its recorded size. Multipart rows
 * also list the temp directory's mvpda-upload-* files before and after. A refused form must leave
 * no new spooled files, and an accepted one must leave none once RemoveFormFiles has run.
 */
#include "server/http/httpform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mvpda;
using namespace Qt::StringLiterals;

// The forms the console's pages post, read from the request body's file: url-encoded and
// multipart, strictly, with bounded fields and the files of a multipart form in files of their
// own.
class TestHttpForm : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // The form of a body with that content type, or the problem as "!problem".
    std::optional<server::HttpForm> read(const QByteArray& contentType, const QByteArray& body,
                                         QString& problem, const server::HttpLimits& limits = {}) {
        // Every call reuses the one file named body in the test's directory; Truncate drops the
        // bytes of a longer earlier body that would otherwise linger past this body's end.
        QFile file(dir.filePath(u"body"_s));
        // When the write fails, read returns nullopt with problem still empty, so a row that
        // expects a refusal fails on its problem check instead of passing by accident.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(body) != body.size())
            return std::nullopt;
        // Closed before reading so the written bytes are on disk, since the request passes on only
        // the file's name.
        file.close();
        server::HttpRequest request;
        request.method = "POST";
        // The key is lower-case because the request's headers hold lower-cased names, as
        // ReadHttpRequestHead produces them.
        request.headers.insert("content-type", contentType);
        request.bodyFile = file.fileName();
        // The length is the number of bytes just written, so it matches the file exactly.
        request.bodyLength = body.size();
        // limits is a default HttpLimits except in fieldsAreCounted, which sets its own field
        // bound.
        return server::ReadHttpForm(request, limits, problem);
    }
    // The fields as "name=value", the files as "name:fileName:content", sorted.
    static QStringList described(const server::HttpForm& form) {
        QStringList described;
        // The list is sorted afterwards, so the comparison does not depend on the order in which
        // fields and files are stored.
        for (auto field = form.fields.begin(); field != form.fields.end(); ++field)
            described << field.key() + u'=' + field.value();
        for (auto upload = form.files.begin(); upload != form.files.end(); ++upload) {
            QFile file(upload->file);
            if (!file.open(QIODevice::ReadOnly))
                return {u"unreadable "_s + upload->file};
            const QByteArray content = file.readAll();
            // The size recorded in the form must equal the bytes actually spooled; a mismatch
            // likewise collapses the result to one line.
            if (content.size() != upload->size)
                return {u"size differs"_s};
            // Content is shown raw with its CRLFs, which is why the expected rows spell them out.
            described << upload.key() + u':' + upload->fileName + u':' + QString::fromUtf8(content);
        }
        described.sort();
        return described;
    }
    QStringList spooled() const {
        // Looks in the system temp directory, not in dir, because the spooled uploads are expected
        // there; comparing lists taken before and after ignores files already present.
        return QDir(QDir::tempPath()).entryList({u"mvpda-upload-*"_s}, QDir::Files);
    }

private Q_SLOTS:
    void urlEncoded_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("fields"); // empty with "problem": refused
        // %26 and %3D are decoded only after the pairs are split, so password keeps a&b=c as one
        // value.
        QTest::newRow("fields") << QByteArray("user=office&password=a%26b%3Dc&next=%2Fstock")
                                << QStringList{u"next=/stock"_s, u"password=a&b=c"_s,
                                               u"user=office"_s};
        // + becomes a space but %2B a literal plus, so q=a+b%2B reads as "a b+".
        QTest::newRow("plus is a space") << QByteArray("q=a+b%2B") << QStringList{u"q=a b+"_s};
        QTest::newRow("korean") << QByteArray("name=%EC%82%AC%EB%AC%B4%EC%8B%A4")
                                << QStringList{u"name=사무실"_s};
        // b with no = reads as an empty value, and the empty pairs from && are skipped rather than
        // refused.
        QTest::newRow("empty value and no value")
            << QByteArray("a=&b&&") << QStringList{u"a="_s, u"b="_s};
        // %FF%FE decodes to bytes that are not UTF-8, so the form is refused instead of being read
        // with replacement characters.
        QTest::newRow("not utf-8") << QByteArray("a=%FF%FE") << QStringList{u"problem"_s};
        // One a and 100 more fields make 101, which the default HttpLimits must refuse.
        QTest::newRow("101 fields")
            << QByteArray("a=1").repeated(1) + QByteArray("&f=1").repeated(100)
            << QStringList{u"problem"_s};
        // The value alone is 64 * 1024 + 1 = 65537 bytes, one past 64 KiB.
        QTest::newRow("a field of 64 KiB and one")
            << QByteArray("a=") + QByteArray(64 * 1024 + 1, 'x') << QStringList{u"problem"_s};
    }
    void urlEncoded() {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, fields);
        QString problem;
        // The charset parameter after the media type must not stop the form from being read.
        const auto form = read("application/x-www-form-urlencoded; charset=UTF-8", body, problem);
        // Exactly the list {"problem"} marks a refusal; an accepted form never yields it, because
        // each described entry holds = or :.
        if (fields == QStringList{u"problem"_s}) {
            QVERIFY(!form);
            QVERIFY(!problem.isEmpty());
            return;
        }
        QVERIFY2(form, qPrintable(problem));
        QCOMPARE(described(*form), fields);
    }

    void multipart_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("form"); // {"problem"}: refused
        // With boundary XyZ each part starts with --XyZ and the form ends with --XyZ--.
        const QByteArray type = "multipart/form-data; boundary=XyZ";
        const QByteArray csrf = "--XyZ\r\nContent-Disposition: form-data; name=\"csrf\"\r\n\r\n"
                                "t0k3n\r\n";
        // Builds a part named master; the CRLF after the content belongs to the next delimiter,
        // not to the content.
        const auto file = [](const QByteArray& disposition, const QByteArray& content) {
            return "--XyZ\r\nContent-Disposition: form-data; name=\"master\"; " + disposition +
                   "\r\nContent-Type: text/csv\r\n\r\n" + content + "\r\n";
        };
        QTest::newRow("a field and a file")
            << type << csrf + file("filename=\"items.csv\"", "code,name\r\n1,a") + "--XyZ--\r\n"
            << QStringList{u"csrf=t0k3n"_s, u"master:items.csv:code,name\r\n1,a"_s};
        // The closing --XyZ-- has no CRLF after it and must still end the form.
        QTest::newRow("quoted boundary") << QByteArray("multipart/form-data; boundary=\"XyZ\"")
                                         << csrf + "--XyZ--" << QStringList{u"csrf=t0k3n"_s};
        // Body lines carry two dashes more than the boundary parameter, because a delimiter is --
        // followed by a boundary that itself starts with dashes.
        QTest::newRow("boundary of a browser")
            << QByteArray("multipart/form-data; boundary=----WebKitFormBoundary7MA4YWxkTrZu0gW")
            << QByteArray("------WebKitFormBoundary7MA4YWxkTrZu0gW\r\nContent-Disposition: "
                          "form-data; name=\"a\"\r\n\r\n1\r\n"
                          "------WebKitFormBoundary7MA4YWxkTrZu0gW--\r\n")
            << QStringList{u"a=1"_s};
        // Leading and trailing CRLFs inside the content are kept; only the CRLF right before
        // --XyZ-- is the delimiter's.
        QTest::newRow("line ends of the content kept")
            << type << file("filename=\"a.txt\"", "\r\nline\r\n\r\n") + "--XyZ--"
            << QStringList{u"master:a.txt:\r\nline\r\n\r\n"_s};
        // The first --XyZ follows the head's blank line, --XyZa runs on past the boundary, --Xy
        // falls short and --XyZ- has a single dash, so the expected content keeps all of them.
        QTest::newRow("boundary-like lines inside the file")
            << type
            << file("filename=\"a.txt\"", "--XyZ\r\nx\r\n--XyZa\r\n--Xy\r\n--XyZ-") + "--XyZ--"
            << QStringList{u"master:a.txt:--XyZ\r\nx\r\n--XyZa\r\n--Xy\r\n--XyZ-"_s};
        // Spaces after --XyZ before the CRLF are accepted as padding, and name=a without quotes is
        // read too.
        QTest::newRow("padding after a boundary")
            << type
            << QByteArray("--XyZ  \r\nContent-Disposition: form-data; name=a\r\n\r\n1\r\n"
                          "--XyZ--")
            << QStringList{u"a=1"_s};
        // Text before the first delimiter and after the closing one is ignored rather than
        // refused.
        QTest::newRow("preamble and epilogue")
            << type << QByteArray("ignored\r\n") + csrf + "--XyZ--\r\nignored too"
            << QStringList{u"csrf=t0k3n"_s};
        // The backslashes are doubled once for C++ and once more inside the quoted string, so the
        // name arrives as a Windows path; only its last segment is kept.
        QTest::newRow("path in the file name")
            << type << file("filename=\"C:\\\\Users\\\\office\\\\items.csv\"", "1") + "--XyZ--"
            << QStringList{u"master:items.csv:1"_s};
        // A forward-slash path is cut to its last segment too, dropping the .. along with the
        // rest.
        QTest::newRow("unix path in the file name")
            << type << file("filename=\"/home/office/../items.csv\"", "1") + "--XyZ--"
            << QStringList{u"master:items.csv:1"_s};
        // The quoted name is raw UTF-8 bytes and is read as UTF-8.
        QTest::newRow("korean file name")
            << type << file("filename=\"" + u"품목.csv"_s.toUtf8() + "\"", "1") + "--XyZ--"
            << QStringList{u"master:품목.csv:1"_s};
        // When both are given, the expected name is the one from the percent-encoded filename*,
        // not the plain filename.
        QTest::newRow("extended file name")
            << type
            << file("filename=\"items.csv\"; filename*=UTF-8''%ED%92%88%EB%AA%A9.csv", "1") +
                   "--XyZ--"
            << QStringList{u"master:품목.csv:1"_s};
        // An empty file input sends filename="" with no content; the expected form is empty, so
        // the part yields neither a file nor a field.
        QTest::newRow("empty file input")
            << type << file("filename=\"\"", "") + "--XyZ--" << QStringList{};
        // The body stops after the part's CRLF with no --XyZ--, so the form is incomplete.
        QTest::newRow("missing closing boundary")
            << type << file("filename=\"a.csv\"", "1") << QStringList{u"problem"_s};
        QTest::newRow("cut inside a part")
            << type << QByteArray("--XyZ\r\nContent-Disposition: form-data; name=a\r\n\r\n1")
            << QStringList{u"problem"_s};
        QTest::newRow("no boundary at all")
            << type << QByteArray("a=1") << QStringList{u"problem"_s};
        // Part heads need CRLF line ends; bare LF is refused.
        QTest::newRow("part head with bare line feeds")
            << type << QByteArray("--XyZ\r\nContent-Disposition: form-data; name=a\n\n1\r\n--XyZ--")
            << QStringList{u"problem"_s};
        QTest::newRow("part without a name")
            << type << QByteArray("--XyZ\r\nContent-Disposition: form-data\r\n\r\n1\r\n--XyZ--")
            << QStringList{u"problem"_s};
        QTest::newRow("part that is not form-data")
            << type
            << QByteArray("--XyZ\r\nContent-Disposition: attachment; name=a\r\n\r\n1\r\n--XyZ--")
            << QStringList{u"problem"_s};
        // The quote opened before a is never closed on its line.
        QTest::newRow("unterminated quote")
            << type
            << QByteArray("--XyZ\r\nContent-Disposition: form-data; name=\"a\r\n\r\n1\r\n--XyZ--")
            << QStringList{u"problem"_s};
        // The same 65537-byte value as in the url-encoded row, here as a multipart field.
        QTest::newRow("huge field") << type
                                    << "--XyZ\r\nContent-Disposition: form-data; name=a\r\n\r\n" +
                                           QByteArray(64 * 1024 + 1, 'x') + "\r\n--XyZ--"
                                    << QStringList{u"problem"_s};
        // \xff alone is not valid UTF-8, so a plain field holding it is refused.
        QTest::newRow("field not utf-8")
            << type
            << QByteArray("--XyZ\r\nContent-Disposition: form-data; name=a\r\n\r\n\xff\r\n--XyZ--")
            << QStringList{u"problem"_s};
        QTest::newRow("no boundary parameter")
            << QByteArray("multipart/form-data") << csrf + "--XyZ--" << QStringList{u"problem"_s};
        // A quote is not allowed in an unquoted boundary.
        QTest::newRow("boundary of forbidden characters")
            << QByteArray("multipart/form-data; boundary=a\"b") << csrf + "--XyZ--"
            << QStringList{u"problem"_s};
        // A body of neither form type is refused rather than read as an empty form.
        QTest::newRow("not a form")
            << QByteArray("application/json") << QByteArray("{}") << QStringList{u"problem"_s};
    }
    void multipart() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, form);
        // Taken before the read, so files left by earlier rows or other programs do not count
        // against this row.
        const QStringList before = spooled();
        QString problem;
        const auto read = this->read(contentType, body, problem);
        if (form == QStringList{u"problem"_s}) {
            QVERIFY(!read);
            QVERIFY(!problem.isEmpty());
            // A refused form must remove every file it spooled before returning.
            QCOMPARE(spooled(), before);
            return;
        }
        QVERIFY2(read, qPrintable(problem));
        QCOMPARE(described(*read), form);
        // If a comparison above fails, the test returns before this line and the files stay; the
        // next row's snapshot then counts them in its before list.
        server::RemoveFormFiles(*read);
        QCOMPARE(spooled(), before);
    }

    // A large file is read in pieces, the boundary falling anywhere between them.
    void largeFiles() {
        QByteArray content;
        // Each line holds --Xy, a prefix of the delimiter, so the pieces the body is read in meet
        // near-delimiters at many offsets; the loop stops once content reaches 300 KiB.
        for (int line = 0; content.size() < 300 * 1024; ++line)
            content += "line " + QByteArray::number(line) + "\r\n--Xy\r\n";
        QString problem;
        const auto form = read("multipart/form-data; boundary=XyZ",
                               "--XyZ\r\nContent-Disposition: form-data; name=f; "
                               "filename=big.txt\r\n\r\n" +
                                   content + "\r\n--XyZ--\r\n",
                               problem);
        QVERIFY2(form, qPrintable(problem));
        // The size must count every content byte and leave out the CRLF before the closing
        // delimiter.
        QCOMPARE(form->files.value(u"f"_s).size, content.size());
        QFile file(form->files.value(u"f"_s).file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The whole spooled file must equal content byte for byte.
        QVERIFY(file.readAll() == content);
        server::RemoveFormFiles(*form);
    }

    void fieldsAreCounted() {
        QByteArray body;
        // Four fields f0 to f3: a bound of 3 refuses them, a bound of 4 takes them, so the bound
        // is the count allowed.
        for (int i = 0; i < 4; ++i)
            body += "--XyZ\r\nContent-Disposition: form-data; name=f" + QByteArray::number(i) +
                    "\r\n\r\nv\r\n";
        body += "--XyZ--";
        server::HttpLimits limits;
        limits.maxFormFields = 3;
        QString problem;
        QVERIFY(!read("multipart/form-data; boundary=XyZ", body, problem, limits));
        // The problem text names the bound, here "3 fields".
        QVERIFY(problem.contains(u"3 fields"_s));
        limits.maxFormFields = 4;
        // problem still holds the earlier refusal; only the returned form is checked.
        QVERIFY(read("multipart/form-data; boundary=XyZ", body, problem, limits));
    }
};

QTEST_GUILESS_MAIN(TestHttpForm)
#include "test_httpform.moc"
