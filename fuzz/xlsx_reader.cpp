// An office's .xlsx workbook of a master: its zip, relationships, styles, shared texts and first
// sheet read row by row, with the columns wanting dates, times, numbers and text. Reading must
// end without a crash, keep rows in order and fields and texts within their bounds, and give an
// error for what it cannot read.
//
// Input: the workbook's bytes (written to a file, as minizip reads files).

#include "server/office/csvreader.h"
#include "server/office/xlsxreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace mvpda::server;

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "xlsx reader: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = QDir::temp().filePath(
        QStringLiteral("fuzz_xlsx_reader_%1.xlsx").arg(QCoreApplication::applicationPid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("cannot write the input");
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    XlsxReader reader(path, {});
    using Kind = ImportColumn::Kind;
    reader.setFieldKinds({Kind::Date, Kind::Time, Kind::Number, Kind::Text});
    QStringList fields;
    qint64 lastLine = 0;
    while (reader.next(fields)) {
        if (reader.line() <= lastLine)
            fail("rows out of order");
        lastLine = reader.line();
        if (fields.isEmpty() || fields.size() > CsvReader::MaxRecordFields)
            fail("a row without fields or past the bound");
        for (const QString& field : fields)
            if (field.size() > CsvReader::MaxFieldLength)
                fail("a field past the bound");
    }
    if (!reader.isOpen() && reader.error().isEmpty())
        fail("a workbook refused without a reason");
    QFile::remove(path);
    return 0;
}
