/*
 * Reads an .xlsx file back into memory for tests. Every zip entry is loaded by name, then the
 * workbook's relations map each sheet's r:id to its part, and each sheet's XML becomes cells
 * carrying the number format and boldness of their cellXfs style. Formulas are counted over every
 * XML part rather than per sheet. Any failure comes back as a problem text, with the sheets read
 * so far dropped only where the code returns early.
 */
#include "xlsxbook.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <unzip.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Every part of the zip by its name.
std::optional<QHash<QString, QByteArray>> parts(const QString& file) {
    // A file that minizip cannot open as a zip returns nullopt, which ReadXlsx reports as "not a
    // zip file".
    unzFile zip = unzOpen64(QFile::encodeName(file).constData());
    if (!zip)
        return std::nullopt;
    QHash<QString, QByteArray> read;
    bool ok = true;
    // The loop stops at the first failing entry, and ok carries that failure to the end, so a
    // partly read archive yields nullopt rather than a partial hash.
    for (int at = unzGoToFirstFile(zip); ok && at == UNZ_OK; at = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info64 info;
        ok = unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) ==
                 UNZ_OK &&
             unzOpenCurrentFile(zip) == UNZ_OK;
        QByteArray data;
        char buffer[65536];
        int got = 0;
        // unzReadCurrentFile returns the bytes read, 0 at the end of the entry and a negative code
        // on error, so only got == 0 afterwards means the whole entry arrived.
        while (ok && (got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            data.append(buffer, got);
        ok = ok && got == 0 && unzCloseCurrentFile(zip) == UNZ_OK;
        read.insert(QString::fromUtf8(name), data);
    }
    unzClose(zip);
    // All parts or nothing: an entry inserted after a failure is thrown away here.
    return ok ? std::optional(read) : std::nullopt;
}

struct Style {
    QString format;
    bool bold = false;
};

QList<Style> styles(const QByteArray& xml) {
    // Built-in formats 14 and 22 never appear in styles.xml, so they are seeded here; numFmt
    // elements add custom ids such as 164. Lookups happen when each xf is read, so numFmts must
    // come before cellXfs in the XML.
    QHash<QString, QString> formats{{u"14"_s, u"m/d/yyyy"_s}, {u"22"_s, u"m/d/yyyy h:mm"_s}};
    QList<bool> boldFonts;
    QList<Style> xfs;
    QXmlStreamReader reader(xml);
    // cellStyleXfs also holds xf elements; the inCellXfs flag keeps only the cellXfs ones, whose
    // order matches the s index of cells.
    bool inFont = false, inCellXfs = false;
    while (!reader.atEnd()) {
        reader.readNext();
        const auto name = reader.name();
        if (reader.isEndElement()) {
            inFont = inFont && name != u"font"_s;
            inCellXfs = inCellXfs && name != u"cellXfs"_s;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (name == u"numFmt"_s) {
            formats.insert(attributes.value(u"numFmtId"_s).toString(),
                           attributes.value(u"formatCode"_s).toString());
        } else if (name == u"font"_s) {
            inFont = true;
            // Fonts are appended in document order, so a font's index here equals the fontId an xf
            // gives; a b child marks the latest font bold.
            boldFonts << false;
        } else if (name == u"b"_s && inFont) {
            boldFonts.last() = true;
        } else if (name == u"cellXfs"_s) {
            inCellXfs = true;
        } else if (name == u"xf"_s && inCellXfs) {
            // An unknown numFmtId gives an empty format (General), and an out-of-range fontId
            // gives false through value().
            xfs << Style{formats.value(attributes.value(u"numFmtId"_s).toString()),
                         boldFonts.value(attributes.value(u"fontId"_s).toInt())};
        }
    }
    return xfs;
}

// Text as Excel reads it: "_x0001_" is the character U+0001.
QString unescaped(const QString& text) {
    // Exactly four hex digits: "a_x0041_b" reads as "aAb"; "_x41_" stays as written.
    static const QRegularExpression escape(u"_x([0-9A-Fa-f]{4})_"_s);
    QString read;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : escape.globalMatch(text)) {
        read += text.mid(from, match.capturedStart() - from) +
                QChar(match.captured(1).toUShort(nullptr, 16));
        from = match.capturedEnd();
    }
    return read + text.mid(from);
}

// Skips the column letters: "AB12" gives 12; a reference with no digits gives 0.
int rowOf(const QString& reference) {
    qsizetype digits = 0;
    while (digits < reference.size() && reference[digits].isLetter())
        ++digits;
    return reference.mid(digits).toInt();
}

XlsxSheet sheet(const QString& name, const QByteArray& xml, const QList<Style>& styles) {
    XlsxSheet sheet{name, {}, 0, {}, {}, {}};
    QXmlStreamReader reader(xml);
    QString reference;
    XlsxCell cell;
    while (!reader.atEnd()) {
        reader.readNext();
        // The cell is stored at its end element, so every v or t child has already been appended
        // to its value.
        if (reader.isEndElement() && reader.name() == u"c"_s) {
            sheet.cells.insert(reference, cell);
            sheet.rows = std::max(sheet.rows, rowOf(reference));
        }
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const auto element = reader.name();
        if (element == u"c"_s) {
            reference = attributes.value(u"r"_s).toString();
            // A missing s attribute selects style 0; an index past the list gives an empty format
            // and no bold.
            const Style style = styles.value(attributes.value(u"s"_s).toInt());
            cell = {attributes.value(u"t"_s).toString(), {}, style.format, style.bold};
        } else if (element == u"v"_s) {
            cell.value += reader.readElementText();
        } else if (element == u"t"_s) {
            // Inline strings and rich-text runs can hold several t elements, concatenated here.
            // For type "s" the value stays the shared-string index from v, unresolved.
            cell.value += unescaped(reader.readElementText());
        } else if (element == u"pane"_s) {
            // A pane that is split but not frozen clears frozenAt.
            sheet.frozenAt = attributes.value(u"state"_s) == u"frozen"_s
                                 ? attributes.value(u"topLeftCell"_s).toString()
                                 : QString();
        } else if (element == u"autoFilter"_s) {
            sheet.autoFilter = attributes.value(u"ref"_s).toString();
        } else if (element == u"col"_s) {
            // Widths follow the order of col elements; a col without a width attribute adds 0.
            sheet.widths << attributes.value(u"width"_s).toDouble();
        }
    }
    return sheet;
}

// Counts f start elements, so each cell of a shared formula that carries an f element counts once.
int formulas(const QByteArray& xml) {
    int found = 0;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"f"_s)
            ++found;
    return found;
}

} // namespace

XlsxBook ReadXlsx(const QString& file) {
    XlsxBook book;
    const std::optional<QHash<QString, QByteArray>> read = parts(file);
    if (!read)
        return {u"not a zip file: "_s + file, {}, 0};
    for (auto part = read->cbegin(); part != read->cend(); ++part)
        if (part.key().endsWith(u".xml"_s))
            book.formulas += formulas(part.value());
    // The sheets in the workbook's order, found through its relations.
    QHash<QString, QString> targets;
    // A workbook without this part gives the reader an empty document, leaving targets empty.
    QXmlStreamReader relations(read->value(u"xl/_rels/workbook.xml.rels"_s));
    while (!relations.atEnd())
        if (relations.readNext() == QXmlStreamReader::StartElement &&
            relations.name() == u"Relationship"_s)
            targets.insert(relations.attributes().value(u"Id"_s).toString(),
                           relations.attributes().value(u"Target"_s).toString());
    const QList<Style> cellStyles = styles(read->value(u"xl/styles.xml"_s));
    QXmlStreamReader workbook(read->value(u"xl/workbook.xml"_s));
    while (!workbook.atEnd()) {
        if (workbook.readNext() != QXmlStreamReader::StartElement || workbook.name() != u"sheet"_s)
            continue;
        const QXmlStreamAttributes attributes = workbook.attributes();
        // Targets are taken as relative to xl/. The attribute is matched by its qualified name, so
        // the relations namespace must use the r prefix.
        const QString part = u"xl/"_s + targets.value(attributes.value(u"r:id"_s).toString());
        // One missing sheet part fails the whole book, discarding the sheets already read.
        if (!read->contains(part))
            return {u"no part "_s + part, {}, 0};
        book.sheets << sheet(attributes.value(u"name"_s).toString(), read->value(part), cellStyles);
    }
    if (book.sheets.isEmpty())
        book.problem = u"no sheets"_s;
    return book;
}
