/*
 * Builds the server's list of tables from the catalogue and types its columns by name suffix.
 * DataTables() walks the downloads, then the replies, then the web prices, and addOnce keeps the
 * first spec it meets for each name. A table that two sources name therefore takes the shape of
 * the earlier source.
 */
#include "tables.h"

#include "link/base/catalogue.h"

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// A linear scan by name. A later spec with a known name is dropped whole, even when its columns or
// key differ.
void addOnce(QList<TableSpec>& tables, const TableSpec& spec) {
    for (const TableSpec& known : tables)
        if (known.name == spec.name)
            return;
    tables << spec;
}

bool isTerminalTable(const QString& name) {
    for (const catalogue::Table& table : catalogue::Tables())
        if (table.name == name)
            return true;
    return false;
}

// A terminal table the server also holds: its columns but the terminal's own marker, each code
// once.
TableSpec copyOf(const QString& name) {
    // The key is taken over unchanged and no lookup index is set. The terminal's unsent marker is
    // dropped from the columns only.
    const catalogue::Table& table = catalogue::TableNamed(name);
    QStringList columns = table.columnNames();
    columns.removeAll(table.unsentMarker);
    return {table.name, columns, table.key, {}};
}

} // namespace

QList<TableSpec> DataTables() {
    QList<TableSpec> tables;
    for (const catalogue::Download& download : catalogue::Downloads())
        if (!download.request.isEmpty())
            addOnce(tables, copyOf(download.table));
    for (const catalogue::Reply& reply : catalogue::Replies()) {
        if (reply.serverTable.isEmpty())
            continue;
        // Only a reply table the terminal lacks gets a shape built here: the reply's key column
        // first, then its fields, keyed by that one column.
        if (isTerminalTable(reply.serverTable))
            addOnce(tables, copyOf(reply.serverTable));
        else
            addOnce(tables,
                    {reply.serverTable, QStringList{reply.key} + reply.fields, {reply.key}, {}});
    }
    const catalogue::PriceLookup& prices = catalogue::WebPrices();
    // Web prices have no primary key but an index on the server key. A same-named table listed
    // earlier wins.
    addOnce(tables, {prices.serverTable, prices.fields, {}, {prices.serverKey}});
    return tables;
}

QStringList DataTableColumns(const QString& name) {
    // Rebuilds the whole list on each call and returns the first match.
    for (const TableSpec& spec : DataTables())
        if (spec.name == name)
            return spec.columns;
    return {};
}

QString ColumnType(const QString& column) {
    static const QStringList numberSuffixes = {u"_pp"_s, u"_cc"_s, u"_cnt"_s, u"_amt"_s,
                                               u"_wt"_s, u"_pt"_s, u"_rto"_s};
    // Number suffixes are tested before "_seq". For example, "buy_amt" gives "double",
    // "upload_seq" gives "integer", and "received_at" falls through to "text".
    for (const QString& suffix : numberSuffixes)
        if (column.endsWith(suffix))
            return u"double"_s;
    if (column.endsWith(u"_seq"_s))
        return u"integer"_s;
    return u"text"_s;
}

bool ColumnHoldsDate(const QString& column) {
    return column.endsWith(u"_dt"_s) || column.endsWith(u"_date"_s) || column == ReceivedAtColumn;
}

} // namespace mvpda::server
