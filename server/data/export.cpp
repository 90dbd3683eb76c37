/*
 * Turns stored tables into CSV text and, for the upload kinds, into CSV files with workbooks
 * beside them in a folder. TableSelection builds a select, optionally limited to one store and
 * ordered by the dialect's row order. WriteSelectionCsv runs that select on db.QySelect, writes a
 * header line and then one line per row, passing each value through ExportCell and CsvField.
 * ExportUploads walks the catalogue's upload kinds, writing each one's CSV and then its workbook,
 * and stops at the first failure.
 */
#include "export.h"

#include "core/database.h"
#include "fieldtext.h"
#include "statements.h"
#include "uploadkinds.h"
#include "xlsxexport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>

namespace mvpda::server {

// Only a field holding a comma, a quote, a CR or an LF is quoted, with each inner quote doubled:
// a"b,c becomes "a""b,c".
QString CsvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString ExportCell(const QVariant& value) {
    const QString text = FieldText(value);
    // Static, so the pattern is compiled only once. It is anchored, so "-5" and "-527.27" match as
    // whole values while "-5x" and "-" do not.
    static const QRegularExpression plainNumber(
        QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+(\\.[0-9]+)?")));
    // Empty text, text whose first character is not one of = + - @ tab CR, and plain signed
    // decimals all pass unchanged. For example, "=SUM(A1)" becomes "'=SUM(A1)" and "-12" stays
    // "-12", but "-1e5" gets the apostrophe.
    if (text.isEmpty() || !QStringView(u"=+-@\t\r").contains(text.front()) ||
        plainNumber.match(text).hasMatch())
        return text;
    return u'\'' + text;
}

namespace {

QString csvLine(const QStringList& fields) {
    QStringList cells;
    for (const QString& field : fields)
        cells << CsvField(field);
    // Every line, the header included, ends with CRLF.
    return cells.join(u',') + QStringLiteral("\r\n");
}

} // namespace

ExportSelection TableSelection(Database& db, const TableSpec& table,
                               const std::optional<QString>& store) {
    QString statement = sql::Select(table.columns, table.name);
    // The store is bound as a parameter rather than written into the statement, and NotNull turns
    // a null store into empty text.
    if (store)
        statement += QStringLiteral(" where %1 = ?").arg(StoreKeyColumn);
    statement += QStringLiteral(" order by ") + sql::Dialect::Of(db).rowOrder();
    return {table.name, {},        table.columns,
            {},         statement, store ? QVariantList{NotNull(*store)} : QVariantList{}};
}

bool SelectExportRows(Database& db, const TableSpec& table, const std::optional<QString>& store) {
    const ExportSelection selection = TableSelection(db, table, store);
    return db.OpenQuery(db.QySelect, selection.statement, selection.values);
}

bool WriteSelectionCsv(Database& db, const ExportSelection& selection, QIODevice& out) {
    const QStringList& columns = selection.columns;
    if (!db.OpenQuery(db.QySelect, selection.statement, selection.values))
        return false;
    bool written =
        out.write(csvLine(selection.headings.isEmpty() ? columns : selection.headings).toUtf8()) >=
        0;
    // Stops at the first failed write. Values are read by index up to columns.size(), so the
    // statement must select those columns in that order.
    while (written && db.QySelect.next()) {
        QStringList row;
        for (int i = 0; i < columns.size(); ++i)
            row << ExportCell(db.QySelect.value(i));
        written = out.write(csvLine(row).toUtf8()) >= 0;
    }
    // finish() releases the result set so that db.QySelect can be used again, also after a failed
    // write.
    db.QySelect.finish();
    return written;
}

bool WriteTableCsv(Database& db, const TableSpec& table, QIODevice& out,
                   const std::optional<QString>& store) {
    return WriteSelectionCsv(db, TableSelection(db, table, store), out);
}

bool ExportUploads(Database& db, const QString& folder, QString& error,
                   const std::optional<QString>& store, const ServerLog& log) {
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    for (const catalogue::Upload& kind : catalogue::Uploads()) {
        const TableSpec table = UploadTable(kind);
        QFile file(QDir(folder).filePath(table.name + QStringLiteral(".csv")));
        // The file is truncated first, so a shorter export leaves no old rows behind. flush() is
        // checked too, so that a buffered write that fails is reported.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            !WriteTableCsv(db, table, file, store) || !file.flush()) {
            error = QStringLiteral("cannot write %1 from %2").arg(file.fileName(), table.name);
            return false;
        }
        const QString workbook = QDir(folder).filePath(table.name + QStringLiteral(".xlsx"));
        if (!WriteTableXlsx(db, table, workbook, {kind.title, folder, log}, store)) {
            error = QStringLiteral("cannot write %1 from %2").arg(workbook, table.name);
            return false;
        }
    }
    return true;
}

} // namespace mvpda::server
