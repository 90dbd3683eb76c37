/*
 * Turns the cells of an office's import file into the strings a master's columns store.
 * ImportColumns describes each column of a table from its catalogue declaration, or from
 * ColumnType when none is declared: its kind, its varchar length and whether it must be filled.
 * StoredValue then checks one cell against such a description. It trims the cell and hands it to
 * the number, date, time or text reader for its kind, which returns either the stored form or no
 * value with a Korean reason.
 */
#include "importcolumns.h"

#include "link/base/catalogue.h"
#include "link/base/cp949.h"
#include "server/base/controlchars.h"
#include "server/data/captions.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <cmath>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// The terminal's declaration of a column: in its own table, else in the terminal table the server
// table mirrors, else where any terminal table has a column of that name; null when none has.
const catalogue::Column* declaredColumn(const QString& table, const QString& column) {
    // The first table of that name decides: when it lacks the column this gives null, and the
    // caller goes on to the next place to look.
    const auto in = [&column](const QString& name) -> const catalogue::Column* {
        for (const catalogue::Table& t : catalogue::Tables())
            if (t.name == name)
                return t.column(column);
        return nullptr;
    };
    if (const catalogue::Column* own = in(table))
        return own;
    // A server table that mirrors the web prices table has its columns declared under the terminal
    // table's name.
    if (table == catalogue::WebPrices().serverTable)
        if (const catalogue::Column* mirrored = in(catalogue::WebPrices().table))
            return mirrored;
    // Last resort: the first table in catalogue order that has a column of this name, whatever
    // table it is.
    for (const catalogue::Table& t : catalogue::Tables())
        if (const catalogue::Column* any = t.column(column))
            return any;
    return nullptr;
}

int declaredLength(const QString& type) {
    static const QRegularExpression varchar(u"^varchar\\((\\d+)\\)$"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    // "varchar(10)" or " VARCHAR(10) " gives 10; any other type, "varchar" alone included, gives
    // 0, which ImportColumn reads as no limit.
    const QRegularExpressionMatch match = varchar.match(type.trimmed());
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

bool endsWithAny(const QString& name, std::initializer_list<QStringView> suffixes) {
    for (QStringView suffix : suffixes)
        if (name.endsWith(suffix))
            return true;
    return false;
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A number as offices write it: a sign, digits (grouped by commas in threes, or not), a
// fraction. Read by hand: the import checks every number of a large file.
std::optional<QString> numberValue(const QString& text, QString& reason) {
    // Precondition: `text` is not empty, which StoredValue makes sure of before calling; front()
    // is read unguarded.
    const qsizetype size = text.size();
    const bool sign = text.front() == u'+' || text.front() == u'-';
    qsizetype i = sign ? 1 : 0;
    const qsizetype integerStart = i;
    while (i < size && isDigit(text[i]))
        ++i;
    bool ok = true;
    // With grouping, the first group must have one to three digits and each comma exactly three
    // digits after it: "1,234" passes, "12,34" and "1234,567" fail.
    const bool grouped = i < size && text[i] == u',';
    if (grouped) {
        ok = i - integerStart >= 1 && i - integerStart <= 3;
        while (ok && i < size && text[i] == u',') {
            ok = i + 3 < size && isDigit(text[i + 1]) && isDigit(text[i + 2]) &&
                 isDigit(text[i + 3]);
            i += 4;
        }
    }
    qsizetype significant = 0; // digits before the point, without leading zeros
    // Commas are not counted here: "1,234.5" gives 4 significant digits and is stored as "1234.5".
    for (qsizetype j = integerStart; ok && j < i; ++j)
        if (isDigit(text[j]) && (significant > 0 || text[j] != u'0'))
            ++significant;
    if (ok && i < size && text[i] == u'.') {
        const qsizetype fractionStart = ++i;
        while (i < size && isDigit(text[i]))
            ++i;
        ok = i > fractionStart;
    }
    // A lone sign, trailing text, or a point with no digit after it ("1.") all end here; ".5"
    // passes, because the integer part may be empty.
    if (!ok || i != size || size == (sign ? 1 : 0)) {
        reason = u"숫자가 아닙니다"_s;
        return std::nullopt;
    }
    QString plain = text;
    if (grouped)
        plain.remove(u',');
    if (text.front() == u'+') // `text` is const: no copy of `plain` to look at its front
        plain.remove(0, 1);
    // 10^15 and more: 16 digits, or 15 that a fraction rounds up.
    if (significant > 15 || (significant == 15 && std::fabs(plain.toDouble()) >= 1e15)) {
        reason = u"숫자가 너무 큽니다"_s;
        return std::nullopt;
    }
    return plain;
}

// Accepts 2026-1-5, 2026/01/05, 2026.1.5 or 20260105, all stored as 2026-01-05; a match that QDate
// rejects, such as 2026-02-30, is refused like no match.
std::optional<QString> dateValue(const QString& text, QString& reason) {
    static const QRegularExpression separated(
        QRegularExpression::anchoredPattern(u"(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})"_s));
    static const QRegularExpression packed(
        QRegularExpression::anchoredPattern(u"(\\d{4})(\\d{2})(\\d{2})"_s));
    QRegularExpressionMatch match = separated.match(text);
    if (!match.hasMatch())
        match = packed.match(text);
    const QDate date =
        match.hasMatch()
            ? QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt())
            : QDate();
    if (!date.isValid()) {
        reason = u"날짜가 아닙니다 (예: 2026-12-16)"_s;
        return std::nullopt;
    }
    return date.toString(u"yyyy-MM-dd"_s);
}

// Seconds are optional in the separated form; an absent capture reads as 0, so "9:30" becomes
// 09:30:00. The packed form needs all six digits, and an hour such as 25 makes QTime invalid.
std::optional<QString> timeValue(const QString& text, QString& reason) {
    static const QRegularExpression separated(
        QRegularExpression::anchoredPattern(u"(\\d{1,2}):(\\d{2})(?::(\\d{2}))?"_s));
    static const QRegularExpression packed(
        QRegularExpression::anchoredPattern(u"(\\d{2})(\\d{2})(\\d{2})"_s));
    QRegularExpressionMatch match = separated.match(text);
    if (!match.hasMatch())
        match = packed.match(text);
    const QTime time =
        match.hasMatch()
            ? QTime(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt())
            : QTime();
    if (!time.isValid()) {
        reason = u"시각이 아닙니다 (예: 09:30:00)"_s;
        return std::nullopt;
    }
    return time.toString(u"HH:mm:ss"_s);
}

// The checks run in order (control characters, characters CP949 cannot carry, then length), and
// the first failure gives the reason.
std::optional<QString> textValue(const ImportColumn& column, const QString& text, QString& reason) {
    bool common = true; // ASCII and Hangul syllables only, which CP949 all has
    for (const QChar c : text) {
        const bool printableAscii = c.unicode() >= 0x20 && c.unicode() < 0x7F;
        if (!printableAscii && IsControlCharacter(c)) {
            reason = u"제어 문자가 들어 있습니다"_s;
            return std::nullopt;
        }
        // While every character is ASCII or a precomposed Hangul syllable, the CP949 round trip
        // below is skipped, saving two conversions per value.
        common = common && (c.unicode() < 0x80 || (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3));
    }
    // The terminals are sent CP949; a character it lacks would reach them as "?".
    if (!common && FromCp949(ToCp949(text)) != text) {
        reason = u"단말기에서 쓸 수 없는 문자가 들어 있습니다"_s;
        return std::nullopt;
    }
    // The limit counts UTF-16 code units of the trimmed text, not CP949 bytes.
    if (column.maxLength > 0 && text.size() > column.maxLength) {
        reason = u"%1자를 넘습니다"_s.arg(column.maxLength);
        return std::nullopt;
    }
    return text;
}

} // namespace

QList<TableSpec> ImportableTables() {
    return DataTables();
}

// An exact, case-sensitive match on the table's name.
std::optional<TableSpec> ImportableTable(const QString& name) {
    for (const TableSpec& spec : ImportableTables())
        if (spec.name == name)
            return spec;
    return std::nullopt;
}

QList<ImportColumn> ImportColumns(const TableSpec& table) {
    QList<ImportColumn> columns;
    for (const QString& name : table.columns) {
        ImportColumn column{name, ColumnCaption(name)};
        const catalogue::Column* declared = declaredColumn(table.name, name);
        // A declared column decides; only an undeclared one falls back to ColumnType, where
        // anything but "text" counts as a number.
        const bool number = declared ? declared->isNumber() : ColumnType(name) != u"text"_s;
        column.maxLength = declared ? declaredLength(declared->type) : 0;
        // A key column must be filled even when its declaration allows null.
        column.required = table.key.contains(name) || (declared && declared->notNull);
        // Date and Time need both the name suffix and the exact varchar length of their stored
        // form: 10 for yyyy-MM-dd and 8 for HH:mm:ss. Any other column stays Text.
        if (number)
            column.kind = ImportColumn::Kind::Number;
        else if (endsWithAny(name, {u"_dt", u"_date"}) && column.maxLength == 10)
            column.kind = ImportColumn::Kind::Date;
        else if (endsWithAny(name, {u"_tm", u"_time"}) && column.maxLength == 8)
            column.kind = ImportColumn::Kind::Time;
        columns << column;
    }
    return columns;
}

std::optional<QString> StoredValue(const ImportColumn& column, const QString& text,
                                   QString& reason) {
    // Only text with white space at either end is trimmed, so the common case keeps the original
    // string.
    const bool padded = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    // A reference, not a copy: a copy of a shared string costs two atomic counts per value.
    const QString trimmed = padded ? text.trimmed() : QString();
    const QString& value = padded ? trimmed : text;
    // A cell of white space only trims to empty and lands here too.
    if (value.isEmpty()) {
        if (column.required) {
            reason = u"비어 있습니다"_s;
            return std::nullopt;
        }
        // A null QString stands for NULL in a number column; the other kinds store a non-null
        // empty string.
        return column.kind == ImportColumn::Kind::Number ? QString() : u""_s;
    }
    switch (column.kind) {
    case ImportColumn::Kind::Number:
        return numberValue(value, reason);
    case ImportColumn::Kind::Date:
        return dateValue(value, reason);
    case ImportColumn::Kind::Time:
        return timeValue(value, reason);
    case ImportColumn::Kind::Text:
        break;
    }
    // The Text kind falls through the switch to the text checks.
    return textValue(column, value, reason);
}

} // namespace mvpda::server
