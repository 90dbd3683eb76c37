/*
 * Builds the OpenAPI description of the API as one QJsonObject. paths() describes each route's
 * parameters, bodies and answers, and schemas() the components they reach by $ref. Both read the
 * upload kinds, importable tables, column types and captions, so the document follows the tables
 * the server is built with. The small builders only shape JSON, and record closes an object to its
 * listed properties. The answer shapes follow what the handlers in apiroutes.cpp and
 * mastersapi.cpp write, so changing an answer's fields there needs the same change here.
 */
#include "openapi.h"

#include "apiroutes.h"
#include "server/data/captions.h"
#include "server/data/tables.h"
#include "server/data/uploadkinds.h"
#include "server/office/importcolumns.h"
#include "uploadsapi.h"

#include <QJsonArray>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// Points into components/schemas: ref("Error") gives {"$ref": "#/components/schemas/Error"}.
QJsonObject ref(const QString& schema) {
    return {{u"$ref"_s, u"#/components/schemas/"_s + schema}};
}

// Wraps a schema as the content map of an application/json body or answer.
QJsonObject json(const QJsonObject& schema) {
    return {{u"application/json"_s, QJsonObject{{u"schema"_s, schema}}}};
}

// A response object; OpenAPI requires its description.
QJsonObject answer(const QString& description, const QJsonObject& schema) {
    return {{u"description"_s, description}, {u"content"_s, json(schema)}};
}

// in is where the value is read from, "path" or "query" in this document.
QJsonObject parameter(const QString& name, const QString& in, bool required,
                      const QJsonObject& schema, const QString& description) {
    return {{u"name"_s, name},
            {u"in"_s, in},
            {u"required"_s, required},
            {u"schema"_s, schema},
            {u"description"_s, description}};
}

// A string allowed only the listed values.
QJsonObject enumOf(const QStringList& values) {
    return {{u"type"_s, u"string"_s}, {u"enum"_s, QJsonArray::fromStringList(values)}};
}

// The refusals every route that wants a token may answer, and those of its own.
QJsonObject answers(QJsonObject answers, const QList<int>& refusals) {
    // Only these codes have a text; QHash::value gives an empty description for any other.
    static const QHash<int, QString> reasons{
        {400, u"The request's parameters or body are not valid."_s},
        {401, u"No valid API token (Authorization: Bearer TOKEN)."_s},
        {403, u"The token may only read, or the API is refused without TLS."_s},
        {404, u"No such upload kind or master."_s},
        {409, u"The cursor was never handed out."_s},
        {413, u"The body is too large."_s},
        {429, u"Too many failed attempts from this address; try again later."_s}};
    // Keys are status codes as text, as OpenAPI's response maps want them; every refusal shares
    // the Error schema, and a code already in answers is overwritten.
    for (int status : refusals)
        answers.insert(QString::number(status), answer(reasons.value(status), ref(u"Error"_s)));
    return answers;
}

// Follows JsonCell: text columns come out as strings, others as numbers or as text when a value is
// not a finite number, and both may be null.
QJsonObject cellSchema(const QString& column) {
    const QString type = ColumnType(column);
    QJsonObject schema{{u"type"_s, type == u"text"_s
                                       ? QJsonArray{u"string"_s, u"null"_s}
                                       : QJsonArray{u"number"_s, u"string"_s, u"null"_s}}};
    // A column's caption, when it has one, becomes the description.
    if (const QString caption = ColumnCaption(column); !caption.isEmpty())
        schema.insert(u"description"_s, caption);
    return schema;
}

// An object of exactly these properties, all of them required but the `optional` ones.
QJsonObject record(const QJsonObject& properties, const QStringList& optional = {}) {
    // keys() returns names sorted, so required lists them in that order.
    QJsonArray required;
    for (const QString& name : properties.keys())
        if (!optional.contains(name))
            required << name;
    // additionalProperties false tells clients no other names appear.
    return {{u"type"_s, u"object"_s},
            {u"properties"_s, properties},
            {u"required"_s, required},
            {u"additionalProperties"_s, false}};
}

QJsonObject arrayOf(const QJsonObject& items) {
    return {{u"type"_s, u"array"_s}, {u"items"_s, items}};
}

// Properties carry the API's names for the columns rather than the stored ones.
QJsonObject uploadRowSchema(const catalogue::Upload& kind) {
    QJsonObject properties;
    // The sequence column is described as decimal text because its values are the cursors
    // CursorText hands out.
    for (const QString& column : UploadTable(kind).columns)
        properties.insert(
            ApiColumnName(column),
            column == UploadSeqColumn
                ? QJsonObject{{u"type"_s, u"string"_s},
                              {u"pattern"_s, u"^[0-9]+$"_s},
                              {u"description"_s, u"The row's place in the order stored."_s}}
                : cellSchema(column));
    // All columns are required, so every row object carries each one, null included.
    QJsonObject schema = record(properties);
    schema.insert(u"title"_s, kind.title);
    return schema;
}

// Registers every schema the paths name through ref().
QJsonObject schemas() {
    const QJsonObject text{{u"type"_s, u"string"_s}};
    const QJsonObject flag{{u"type"_s, u"boolean"_s}};
    const QJsonObject count{{u"type"_s, u"integer"_s}, {u"minimum"_s, 0}};
    // Cursors are digit strings, matching CursorText; the after parameter below also caps them at
    // 19 digits as ReadCursor does.
    const QJsonObject cursor{{u"type"_s, u"string"_s}, {u"pattern"_s, u"^[0-9]+$"_s}};
    QJsonObject schemas;
    schemas.insert(u"Error"_s, record({{u"error"_s, text}, {u"message"_s, text}}));
    QJsonArray rows;
    // One Row_<table> schema per upload kind; a page's rows may be any of them.
    for (const catalogue::Upload& kind : catalogue::Uploads()) {
        schemas.insert(u"Row_"_s + kind.table, uploadRowSchema(kind));
        rows << ref(u"Row_"_s + kind.table);
    }
    schemas.insert(u"UploadPage"_s, record({{u"kind"_s, text},
                                            {u"cursor"_s, cursor},
                                            {u"more"_s, flag},
                                            {u"rows"_s, arrayOf({{u"anyOf"_s, rows}})}}));
    // The body of marking taken: cursor required, store optional.
    schemas.insert(u"Taken"_s, record({{u"cursor"_s, cursor}, {u"store"_s, text}}, {u"store"_s}));
    schemas.insert(u"Marked"_s,
                   record({{u"kind"_s, text}, {u"cursor"_s, cursor}, {u"marked"_s, count}}));
    // Fields follow importResult; its counts are written as doubles but are whole, so they are
    // described as non-negative integers.
    QJsonObject imported{{u"table"_s, text},
                         {u"mode"_s, enumOf({u"merge"_s, u"replace"_s})},
                         {u"dry_run"_s, flag},
                         {u"stored"_s, flag},
                         {u"errors"_s, arrayOf(text)}};
    for (const QString& number : {u"rows"_s, u"added"_s, u"changed"_s, u"unchanged"_s, u"removed"_s,
                                  u"refused"_s, u"error_count"_s})
        imported.insert(number, count);
    schemas.insert(u"ImportResult"_s, record(imported));
    // The same fields terminals() writes for each connected terminal and each tally.
    const QJsonObject connected =
        record({{u"address"_s, text}, {u"number"_s, text}, {u"since"_s, text}});
    const QJsonObject tally = record({{u"kind"_s, text},
                                      {u"terminal"_s, text},
                                      {u"uploads"_s, count},
                                      {u"rows"_s, count},
                                      {u"first"_s, text},
                                      {u"last"_s, text}});
    schemas.insert(u"Terminals"_s,
                   record({{u"connected"_s, arrayOf(connected)}, {u"today"_s, arrayOf(tally)}}));
    const QJsonObject kind = record(
        {{u"kind"_s, text}, {u"title"_s, text}, {u"untaken"_s, count}, {u"last_cursor"_s, cursor}});
    // database takes only the two names status() writes.
    schemas.insert(u"Status"_s, record({{u"version"_s, text},
                                        {u"store"_s, text},
                                        {u"database"_s, enumOf({u"sqlite"_s, u"postgresql"_s})},
                                        {u"time"_s, text},
                                        {u"kinds"_s, arrayOf(kind)}}));
    return schemas;
}

// Path keys are relative to the server URL, ApiPrefix.
QJsonObject paths() {
    QStringList kinds;
    for (const catalogue::Upload& kind : catalogue::Uploads())
        kinds << kind.table;
    QStringList tables;
    for (const TableSpec& table : ImportableTables())
        tables << table.name;
    const QJsonObject kind = parameter(u"kind"_s, u"path"_s, true, enumOf(kinds),
                                       u"The upload kind: the terminal's table."_s);
    // The store filter admits 1 to 16 ASCII letters or digits.
    const QJsonObject store =
        parameter(u"store"_s, u"query"_s, false,
                  QJsonObject{{u"type"_s, u"string"_s}, {u"pattern"_s, u"^[A-Za-z0-9]{1,16}$"_s}},
                  u"Only this store's rows; all stores of the database without it."_s);
    // Requires the token scheme; bearer schemes take no scopes, so the list is empty.
    const QJsonArray token{QJsonObject{{u"token"_s, QJsonArray{}}}};

    QJsonObject paths;
    // 400 answers a bad after, limit, store or taken; 404 an unknown kind.
    paths.insert(
        u"/uploads/{kind}"_s,
        QJsonObject{
            {u"get"_s,
             QJsonObject{
                 {u"operationId"_s, u"readUploads"_s},
                 {u"summary"_s, u"The kind's rows in the order stored, after a cursor."_s},
                 {u"description"_s,
                  u"Rows come in the order the server stored them. Give the last page's cursor "
                  u"as `after` for the next page; no row is skipped or given twice, also while "
                  u"terminals upload. A row a terminal sends again with other values comes "
                  u"again, later, with a new cursor. Without `taken=include` only rows not "
                  u"marked taken are listed."_s},
                 {u"security"_s, token},
                 {u"parameters"_s,
                  QJsonArray{kind,
                             parameter(u"after"_s, u"query"_s, false,
                                       QJsonObject{{u"type"_s, u"string"_s},
                                                   {u"pattern"_s, u"^[0-9]{1,19}$"_s}},
                                       u"The cursor of the last row taken; 0 by default."_s),
                             parameter(u"limit"_s, u"query"_s, false,
                                       QJsonObject{{u"type"_s, u"integer"_s},
                                                   {u"minimum"_s, 1},
                                                   {u"maximum"_s, 1000},
                                                   {u"default"_s, 100}},
                                       u"Rows at most."_s),
                             store,
                             parameter(u"taken"_s, u"query"_s, false,
                                       enumOf({u"exclude"_s, u"include"_s}),
                                       u"Whether rows already marked taken are listed."_s)}},
                 {u"responses"_s,
                  answers({{u"200"_s, answer(u"A page of rows."_s, ref(u"UploadPage"_s))}},
                          {400, 401, 403, 404, 429})}}}});
    // Adds 409 for a cursor the server never handed out.
    paths.insert(
        u"/uploads/{kind}/taken"_s,
        QJsonObject{
            {u"post"_s,
             QJsonObject{{u"operationId"_s, u"markTaken"_s},
                         {u"summary"_s, u"Marks the kind's rows up to the cursor as taken."_s},
                         {u"security"_s, token},
                         {u"parameters"_s, QJsonArray{kind}},
                         {u"requestBody"_s, QJsonObject{{u"required"_s, true},
                                                        {u"content"_s, json(ref(u"Taken"_s))}}},
                         {u"responses"_s,
                          answers({{u"200"_s, answer(u"The rows marked."_s, ref(u"Marked"_s))}},
                                  {400, 401, 403, 404, 409, 429})}}}});
    // CSV bodies are described as text with their media type.
    const QJsonObject csv{{u"type"_s, u"string"_s}, {u"contentMediaType"_s, u"text/csv"_s}};
    // Workbooks are described as raw bytes.
    const QJsonObject workbook{{u"type"_s, u"string"_s}, {u"contentEncoding"_s, u"binary"_s}};
    // A JSON row's value may be text, a number or null, the values writeJsonAsCsv accepts.
    const QJsonObject jsonValue{{u"type"_s, QJsonArray{u"string"_s, u"number"_s, u"null"_s}}};
    const QJsonObject jsonRows{{u"type"_s, u"array"_s},
                               {u"items"_s, QJsonObject{{u"type"_s, u"object"_s},
                                                        {u"additionalProperties"_s, jsonValue}}}};
    // Keyed by media type as putMaster reads Content-Type; only application/json is converted
    // before the import.
    const QJsonObject bodies{
        {u"text/csv"_s, QJsonObject{{u"schema"_s, csv}}},
        {u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"_s,
         QJsonObject{{u"schema"_s, workbook}}},
        {u"application/json"_s, QJsonObject{{u"schema"_s, jsonRows}}}};
    // dry_run lists the four texts flag accepts; encoding is given in lower case, though putMaster
    // lower-cases what it gets.
    const QJsonArray masterParameters{
        parameter(u"table"_s, u"path"_s, true, enumOf(tables),
                  u"The master, as the terminals name it."_s),
        parameter(u"mode"_s, u"query"_s, false, enumOf({u"merge"_s, u"replace"_s}),
                  u"merge: rows added or updated by key; replace: the table becomes the file."_s),
        parameter(u"dry_run"_s, u"query"_s, false, enumOf({u"true"_s, u"false"_s, u"1"_s, u"0"_s}),
                  u"Check and count only."_s),
        parameter(u"encoding"_s, u"query"_s, false, enumOf({u"utf-8"_s, u"cp949"_s}),
                  u"The CSV's encoding; told from the file without it."_s),
        parameter(u"sheet"_s, u"query"_s, false, QJsonObject{{u"type"_s, u"string"_s}},
                  u"The workbook's sheet; the first without it."_s)};
    // 422 has two shapes: ImportResult when rows were refused, Error when the file could not be
    // read.
    const QJsonObject refused{
        {u"description"_s,
         u"Refused: the errors (ImportResult), or a file that cannot be read (Error)."_s},
        {u"content"_s,
         json(QJsonObject{{u"anyOf"_s, QJsonArray{ref(u"ImportResult"_s), ref(u"Error"_s)}}})}};
    // 413 here is the JSON body limit; CSV and workbook bodies are not held to it by putMaster.
    paths.insert(
        u"/masters/{table}"_s,
        QJsonObject{
            {u"put"_s,
             QJsonObject{
                 {u"operationId"_s, u"importMaster"_s},
                 {u"summary"_s, u"Imports a master from a file, all rows or none."_s},
                 {u"description"_s,
                  u"CSV with a heading row (UTF-8 or CP949; comma, semicolon or tab), an .xlsx "
                  u"workbook, or a JSON array of objects. Headings are the column names or their "
                  u"Korean captions. Every value is checked; with any error nothing is stored "
                  u"and the answer is 422 with the errors."_s},
                 {u"security"_s, token},
                 {u"parameters"_s, masterParameters},
                 {u"requestBody"_s, QJsonObject{{u"required"_s, true}, {u"content"_s, bodies}}},
                 {u"responses"_s, answers({{u"200"_s, answer(u"Stored, or checked on a dry run."_s,
                                                             ref(u"ImportResult"_s))},
                                           {u"422"_s, refused}},
                                          {400, 401, 403, 404, 413, 429})}}}});
    // Takes no parameters, so only the token refusals are listed.
    paths.insert(
        u"/terminals"_s,
        QJsonObject{
            {u"get"_s,
             QJsonObject{{u"operationId"_s, u"terminals"_s},
                         {u"summary"_s, u"The terminals connected now and today's uploads."_s},
                         {u"security"_s, token},
                         {u"responses"_s,
                          answers({{u"200"_s, answer(u"The terminals."_s, ref(u"Terminals"_s))}},
                                  {401, 403, 429})}}}});
    // Takes no parameters, so only the token refusals are listed.
    paths.insert(
        u"/status"_s,
        QJsonObject{
            {u"get"_s,
             QJsonObject{
                 {u"operationId"_s, u"status"_s},
                 {u"summary"_s, u"The server, and per kind the rows not taken yet."_s},
                 {u"security"_s, token},
                 {u"responses"_s, answers({{u"200"_s, answer(u"The status."_s, ref(u"Status"_s))}},
                                          {401, 403, 429})}}}});
    // An empty security list overrides the document-wide token requirement, so reading this
    // document needs no token.
    const QJsonObject document{
        {u"operationId"_s, u"openapi"_s},
        {u"summary"_s, u"This document."_s},
        {u"security"_s, QJsonArray{}},
        {u"responses"_s, QJsonObject{{u"200"_s, answer(u"The OpenAPI document."_s,
                                                       QJsonObject{{u"type"_s, u"object"_s}})}}}};
    paths.insert(u"/openapi.json"_s, QJsonObject{{u"get"_s, document}});
    return paths;
}

} // namespace

// The top-level security entry applies the token to every operation that sets none of its own;
// version 3.1 lets a schema's type be a list, as cellSchema uses.
QJsonObject OpenApiDocument() {
    return {{u"openapi"_s, u"3.1.0"_s},
            {u"info"_s,
             QJsonObject{{u"title"_s, u"mvPDA PC server API"_s},
                         {u"version"_s, QStringLiteral(MVPDA_VERSION)},
                         {u"description"_s,
                          u"The office's side of the store's PC server: the terminals' uploads "
                          u"page by page, marking them taken, and importing masters."_s}}},
            {u"servers"_s, QJsonArray{QJsonObject{{u"url"_s, ApiPrefix}}}},
            {u"security"_s, QJsonArray{QJsonObject{{u"token"_s, QJsonArray{}}}}},
            {u"paths"_s, paths()},
            {u"components"_s,
             QJsonObject{{u"schemas"_s, schemas()},
                         {u"securitySchemes"_s,
                          QJsonObject{{u"token"_s, QJsonObject{{u"type"_s, u"http"_s},
                                                               {u"scheme"_s, u"bearer"_s}}}}}}}};
}

} // namespace mvpda::server
