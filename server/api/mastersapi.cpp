/*
 * Answers PUT masters/{table} by building an ImportRequest and handing it to ImportMaster on a
 * writing connection. The path names the table, and the query sets mode, dry_run, encoding and
 * sheet. Each malformed parameter is answered with 400 before the body is looked at. A JSON body
 * is first rewritten as a UTF-8 CSV in a temporary file that lives until the import returns, while
 * other bodies reach the importer as the spooled file itself. Error texts have that file's path
 * replaced by "body" before they are sent.
 */
#include "mastersapi.h"

#include "apijson.h"
#include "server/data/export.h"
#include "server/data/pagedatabase.h"
#include "server/office/importcolumns.h"
#include "server/office/masterimport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTemporaryFile>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// A JSON body is read whole; a CSV file of the same rows is streamed.
constexpr qint64 JsonBodyLimit = 16 * 1024 * 1024;
// What the errors call the request's body instead of its temporary file.
const QString BodyName = u"body"_s;

// Accepts exactly "true", "1", "false" and "0"; on any other text it returns false and leaves
// value as it was.
bool flag(const QString& text, bool& value) {
    if (text == u"true"_s || text == u"1"_s)
        value = true;
    else if (text == u"false"_s || text == u"0"_s)
        value = false;
    else
        return false;
    return true;
}

// The CSV the importer reads, of a JSON array of objects: the headings are the objects' names in
// the order they first appear, each value its text. No value, with the refusal, for another
// shape.
bool writeJsonAsCsv(const QString& from, QFile& to, HttpResponse& refusal) {
    QFile body(from);
    if (!body.open(QIODevice::ReadOnly)) {
        refusal = HttpJsonError(500, "body-unreadable", u"요청 본문을 읽을 수 없습니다."_s);
        return false;
    }
    QJsonParseError error;
    // The whole body is held in memory; putMaster refuses JSON bodies over JsonBodyLimit before
    // calling this.
    const QJsonDocument document = QJsonDocument::fromJson(body.readAll(), &error);
    const auto shapeRefused = [&] {
        refusal = HttpJsonError(
            400, "bad-json",
            u"JSON 본문은 객체의 배열이어야 하고, 값은 문자열, 수 또는 null이어야 합니다."_s);
        return false;
    };
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return shapeRefused();
    const QJsonArray rows = document.array();
    QStringList headings;
    // QJsonObject::keys() returns names sorted, so headings are sorted within each object and
    // names new in later rows follow: [{"b":1,"a":2},{"c":3}] gives a,b,c.
    for (const QJsonValue& row : rows) {
        if (!row.isObject())
            return shapeRefused();
        for (const QString& name : row.toObject().keys())
            if (!headings.contains(name))
                headings << name;
    }
    QStringList fields;
    for (const QString& heading : headings)
        fields << CsvField(heading);
    QByteArray csv = fields.join(u',').toUtf8() + '\n';
    // Every row gets a field for every heading, so a name a row lacks becomes an empty field.
    for (const QJsonValue& row : rows) {
        const QJsonObject object = row.toObject();
        fields.clear();
        for (const QString& heading : headings) {
            const QJsonValue value = object.value(heading);
            // Numbers keep 15 significant digits in the shorter of plain and exponent form:
            // 1234567 gives "1234567", 1e20 gives "1e+20"; a boolean, array or nested object
            // anywhere refuses the whole body.
            if (value.isString())
                fields << CsvField(value.toString());
            else if (value.isDouble())
                fields << QString::number(value.toDouble(), 'g', 15);
            else if (value.isNull() || value.isUndefined())
                fields << QString();
            else
                return shapeRefused();
        }
        csv += fields.join(u',').toUtf8() + '\n';
    }
    // A short write or failed flush refuses the import, so the importer never reads a partial CSV.
    if (to.write(csv) != csv.size() || !to.flush()) {
        refusal = HttpJsonError(500, "body-unreadable", u"요청 본문을 옮길 수 없습니다."_s);
        return false;
    }
    return true;
}

// Every occurrence of the file's path becomes "body", so answers show no server file names.
QString withBodyName(const QString& text, const QString& file) {
    return QString(text).replace(file, BodyName);
}

HttpResponse importResult(const ImportRequest& request, const ImportResult& result) {
    QJsonArray errors;
    for (const QString& error : result.errors)
        errors << withBodyName(error, request.file);
    const QJsonObject answer{
        {u"table"_s, request.table},
        {u"mode"_s, request.mode == ImportMode::Replace ? u"replace"_s : u"merge"_s},
        {u"dry_run"_s, request.dryRun},
        {u"stored"_s, result.stored},
        {u"rows"_s, double(result.rows)},
        {u"added"_s, double(result.added)},
        {u"changed"_s, double(result.changed)},
        {u"unchanged"_s, double(result.unchanged)},
        {u"removed"_s, double(result.removed)},
        {u"refused"_s, double(result.refused)},
        {u"error_count"_s, double(result.errorCount)},
        {u"errors"_s, errors}};
    // The same body goes out either way, so a client tells refused rows from a stored import by
    // status alone.
    return JsonResponse(result.ok() ? 200 : 422, answer);
}

HttpResponse putMaster(const ApiContext& context, const HttpRequest& request) {
    const QString table = request.params.value(u"table"_s);
    // An unknown name is echoed cut to 40 characters, followed by the names that can be imported.
    if (!ImportableTable(table)) {
        QStringList tables;
        for (const TableSpec& spec : ImportableTables())
            tables << spec.name;
        return HttpJsonError(404, "unknown-table",
                             u"기준 자료 \"%1\"이(가) 없습니다. 자료: %2"_s.arg(
                                 table.left(40), tables.join(u", "_s)));
    }
    ImportRequest import;
    import.table = table;
    import.file = request.bodyFile;
    const QString mode = request.query.queryItemValue(u"mode"_s);
    // Matching is case-sensitive; no mode or "merge" leaves import.mode as ImportRequest sets it.
    if (mode == u"replace"_s)
        import.mode = ImportMode::Replace;
    else if (!mode.isEmpty() && mode != u"merge"_s)
        return HttpJsonError(400, "bad-mode", u"mode는 merge 또는 replace입니다."_s);
    // Checked only when the name is present, so "dry_run=" with no value is refused with 400.
    if (request.query.hasQueryItem(u"dry_run"_s) &&
        !flag(request.query.queryItemValue(u"dry_run"_s), import.dryRun))
        return HttpJsonError(400, "bad-dry-run", u"dry_run은 true 또는 false입니다."_s);
    // Lower-cased first, so "UTF-8" and "CP949" are accepted; with no encoding the importer's
    // default stands.
    const QString encoding = request.query.queryItemValue(u"encoding"_s).toLower();
    if (encoding == u"utf-8"_s)
        import.encoding = TextEncoding::Utf8;
    else if (encoding == u"cp949"_s)
        import.encoding = TextEncoding::Cp949;
    else if (!encoding.isEmpty())
        return HttpJsonError(400, "bad-encoding", u"encoding은 utf-8 또는 cp949입니다."_s);
    import.sheet = request.query.queryItemValue(u"sheet"_s, QUrl::FullyDecoded);
    // Tested after the parameters, so a bad parameter is reported before a missing body.
    if (request.bodyFile.isEmpty())
        return HttpJsonError(400, "no-body", u"가져올 파일을 요청 본문으로 보내세요."_s);

    QTemporaryFile converted;
    // Only the media type counts: "application/json; charset=utf-8" becomes "application/json";
    // any other type reaches the importer unconverted.
    const QByteArray type = request.header("content-type").split(';').first().trimmed().toLower();
    if (type == "application/json") {
        HttpResponse refusal;
        if (request.bodyLength > JsonBodyLimit)
            return HttpJsonError(413, "body-too-large",
                                 u"JSON 본문은 %1MB까지입니다. 큰 자료는 CSV로 보내세요."_s.arg(
                                     JsonBodyLimit / (1024 * 1024)));
        // writeJsonAsCsv's refusals carry 400 or 500; if open() fails it never runs, and a refusal
        // still at 200 is replaced by a generic 500.
        if (!converted.open() || !writeJsonAsCsv(request.bodyFile, converted, refusal))
            return refusal.status != 200
                       ? refusal
                       : HttpJsonError(500, "body-unreadable", u"요청 본문을 옮길 수 없습니다."_s);
        import.file = converted.fileName();
        import.encoding = TextEncoding::Utf8;
    }
    // converted still holds the CSV here and is removed when putMaster returns; its encoding is
    // UTF-8 because writeJsonAsCsv wrote it with toUtf8.
    const ImportResult result = ImportMaster(context.writes.connection(), import);
    // A file the importer cannot read at all is a 422 with an Error body; refused rows come from
    // importResult with an ImportResult body.
    if (!result.failure.isEmpty())
        return HttpJsonError(422, "file-refused", withBodyName(result.failure, import.file));
    return importResult(import, result);
}

} // namespace

// Only tokens that may write reach this route.
void AddMasterRoutes(HttpRouter& router, const ApiContext& context) {
    router.add(
        "PUT", ApiPrefix + u"/masters/{table}"_s,
        [context](const HttpRequest& request) { return putMaster(context, request); },
        HttpAccess::Write);
}

} // namespace mvpda::server
