/*
 * Turns query results into the HTML of a console table section. Column names decide alignment and
 * formatting, ConsoleCell renders each value, and ConsoleTableSection puts together the heading,
 * download links carrying the current filter, the rows, an optional footer and the pager. Text
 * values are cut to 40 characters and escaped.
 */
#include "consoletable.h"

#include "core/fixed.h"
#include "server/data/fieldtext.h"
#include "server/data/tables.h"

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// Values come from the terminals; a long one is cut so that the page stays small.
constexpr qsizetype ShownLength = 40;

// The suffix alone decides whether a column is formatted as an amount.
bool isAmount(const QString& column) {
    return column.endsWith(u"_amt"_s) || column.endsWith(u"_pp"_s);
}

} // namespace

QString ShownText(const QString& text) {
    const QString cut = text.size() > ShownLength ? text.left(ShownLength) + u'…' : text;
    return cut.toHtmlEscaped();
}

bool IsNumberColumn(const QString& column) {
    // Any column whose ColumnType is not "text" is treated as numeric and right-aligned.
    return ColumnType(column) != u"text"_s;
}

QString ConsoleCell(const QString& column, const QVariant& value) {
    if (value.isNull())
        return {};
    // The new-item flag shows only for "1"; any other value gives an empty cell.
    if (column == u"new_item_fg"_s)
        return value.toString() == u"1"_s ? u"신규"_s : QString();
    if (isAmount(column))
        return NumToStr(Fixed::fromDouble(value.toDouble()));
    return ShownText(FieldText(value));
}

QString ConsoleCsvPath(const QString& name) {
    return u"/%1.csv"_s.arg(name);
}

QString ConsoleXlsxPath(const QString& name) {
    return u"/%1.xlsx"_s.arg(name);
}

QString UnreadableText() {
    return u"<p class=\"error\">자료를 읽을 수 없습니다. 서버 기록을 확인하세요.</p>\n"_s;
}

QString ConsoleTableSection(const ConsoleView& view, const QString& path,
                            const ExportSelection& table, const std::optional<ConsoleRows>& rows,
                            const QString& empty, const QString& footer) {
    // The heading's id, "h-" plus the table name, labels both the section and the table.
    const QString heading = u"h-"_s + table.name;
    // The query goes into href attributes, so its & must be escaped.
    const QString query = ConsoleQueryText(view).toHtmlEscaped();
    QString html = u"<section aria-labelledby=\"%1\">\n<h2 id=\"%1\">%2</h2>\n"
                   u"<p class=\"downloads\"><a class=\"button\" href=\"%3%5\">%2 CSV</a>"
                   u"<a class=\"button\" href=\"%4%5\">%2 Excel</a></p>\n"_s.arg(
                       heading, table.title.toHtmlEscaped(), ConsoleCsvPath(table.name),
                       ConsoleXlsxPath(table.name), query);
    // No rows means reading failed. The heading and download links stay, followed by the error
    // text.
    if (!rows)
        return html + UnreadableText() + u"</section>\n"_s;
    // The empty message shows only on the first page; an empty later page keeps the table and
    // pager, so the user can go back.
    if (rows->rows.isEmpty() && view.filter.page == 1)
        return html + u"<p class=\"none\" id=\"%1\">%2</p>\n</section>\n"_s.arg(table.name, empty);
    html += u"<div class=\"scroll\"><table id=\"%1\" aria-labelledby=\"%2\">\n<thead><tr>"_s.arg(
        table.name, heading);
    for (qsizetype c = 0; c < table.columns.size(); ++c)
        html += u"<th scope=\"col\"%1>%2</th>"_s.arg(
            IsNumberColumn(table.columns[c]) ? u" class=\"n\""_s : QString(),
            table.headings.value(c, table.columns[c]).toHtmlEscaped());
    html += u"</tr></thead>\n<tbody>\n"_s;
    for (const QVariantList& row : rows->rows) {
        html += u"<tr>"_s;
        for (qsizetype c = 0; c < table.columns.size(); ++c)
            html += (IsNumberColumn(table.columns[c]) ? u"<td class=\"n\">"_s : u"<td>"_s) +
                    ConsoleCell(table.columns[c], row.value(c)) + u"</td>"_s;
        html += u"</tr>\n"_s;
    }
    html += u"</tbody>\n"_s;
    if (!footer.isEmpty())
        html += u"<tfoot><tr>"_s + footer + u"</tr></tfoot>\n"_s;
    return html + u"</table></div>\n"_s + ConsolePager(view, path, rows->more, table.title) +
           u"</section>\n"_s;
}

} // namespace mvpda::server
