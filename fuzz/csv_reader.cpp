// An office's CSV file of a master: its encoding told, its records read in either encoding and
// every field checked against the item master's columns. Reading must end, keep fields and
// records within their bounds and line numbers in order; a value the check accepts must fit its
// column (length, no control characters, a number that reads as one).
//
// Input: the file's bytes.

#include "server/base/controlchars.h"
#include "server/office/csvreader.h"
#include "server/office/importcolumns.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace mvpda::server;

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "csv reader: %s\n", what);
    std::abort();
}

void checkValue(const ImportColumn& column, const QString& text) {
    QString reason;
    const std::optional<QString> value = StoredValue(column, text, reason);
    if (!value) {
        if (reason.isEmpty())
            fail("a refused value without a reason");
        return;
    }
    if (value->isNull()) {
        if (column.kind != ImportColumn::Kind::Number || column.required)
            fail("NULL for a column that must hold text");
        return;
    }
    if (column.required && value->isEmpty())
        fail("an empty key accepted");
    if (column.kind == ImportColumn::Kind::Number) {
        bool ok = false;
        value->toDouble(&ok);
        if (!ok)
            fail("a number that does not read as one");
    }
    if (column.kind == ImportColumn::Kind::Text) {
        if (column.maxLength > 0 && value->size() > column.maxLength)
            fail("text longer than its column");
        for (const QChar c : *value)
            if (IsControlCharacter(c))
                fail("a control character accepted");
    }
}

void readAll(const QByteArray& bytes, TextEncoding encoding, const QList<ImportColumn>& columns) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer, encoding);
    QStringList fields;
    qint64 lastLine = 0;
    qint64 records = 0;
    while (reader.next(fields)) {
        if (++records > bytes.size() + 1)
            fail("more records than bytes");
        if (reader.line() <= lastLine)
            fail("line numbers out of order");
        lastLine = reader.line();
        if (fields.isEmpty() || fields.size() > CsvReader::MaxRecordFields)
            fail("a record without fields or past the bound");
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (fields[i].size() > CsvReader::MaxFieldLength)
                fail("a field past the bound");
            checkValue(columns[i % columns.size()], fields[i]);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QList<ImportColumn> columns =
        ImportColumns(*ImportableTable(QStringLiteral("mm_items")));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!DetectEncoding(buffer))
        fail("a buffer that cannot be read");
    readAll(bytes, TextEncoding::Utf8, columns);
    readAll(bytes, TextEncoding::Cp949, columns);
    return 0;
}
