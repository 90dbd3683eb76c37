/*
 * Reads what a workbook package declares before any sheet is streamed: its relationships, sheet
 * list, date system, date styles and shared strings. ReadWorkbook first maps relationship ids to a
 * type and a part. It then resolves each sheet element's namespaced id through that map and keeps
 * only worksheets. ReadDateStyles and ReadSharedStrings each stream one part within fixed bounds.
 * Unescaped undoes the _xHHHH_ escapes in the texts.
 */
#include "xlsxworkbook.h"

#include "xmlpart.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

const QString WorkbookPart = u"xl/workbook.xml"_s;
const QString WorkbookRelationships = u"xl/_rels/workbook.xml.rels"_s;

struct Relationship {
    QString type; // its last word: "worksheet", "styles", "sharedStrings"
    QString part;
};

// A relationship's target as a part name beside the workbook; empty when it leaves the
// workbook (an external link, "../../etc/passwd").
QString targetPart(QStringView target, QStringView mode) {
    // External targets are refused outright, and so are URLs or drive letters (any colon) and
    // backslashes.
    if (mode == u"External" || target.isEmpty() || target.contains(u':') || target.contains(u'\\'))
        return {};
    // An absolute target counts from the package root and a relative one from beside the workbook,
    // so worksheets/sheet1.xml becomes xl/worksheets/sheet1.xml.
    const QString path =
        target.startsWith(u'/') ? target.mid(1).toString() : u"xl/"_s + target.toString();
    const QString clean = QDir::cleanPath(path);
    // After cleaning, a path that climbs above the root is refused, as when xl/../../x becomes
    // ../x.
    if (clean.startsWith(u"../"_s) || clean == u".."_s || clean.startsWith(u'/'))
        return {};
    return clean;
}

std::optional<QHash<QString, Relationship>> readRelationships(ZipArchive& zip, QString& error) {
    XmlPart xml(zip, WorkbookRelationships);
    QHash<QString, Relationship> relationships;
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.next();
        if (token == QXmlStreamReader::Invalid) {
            error = xml.error();
            return std::nullopt;
        }
        if (token == QXmlStreamReader::EndDocument)
            return relationships;
        if (token != QXmlStreamReader::StartElement || xml.xml().name() != u"Relationship")
            continue;
        const QString part = targetPart(xml.attribute(u"Target"), xml.attribute(u"TargetMode"));
        const QString type = xml.attribute(u"Type").toString().section(u'/', -1);
        // At most 10000 relationships are kept, and a repeated Id replaces the earlier entry.
        if (relationships.size() < 10000)
            relationships.insert(xml.attribute(u"Id").toString(), {type, part});
    }
}

} // namespace

std::optional<Workbook> ReadWorkbook(ZipArchive& zip, QString& error) {
    const std::optional<QHash<QString, Relationship>> relationships = readRelationships(zip, error);
    if (!relationships)
        return std::nullopt;
    Workbook workbook;
    for (const Relationship& relationship : *relationships) {
        if (relationship.type == u"styles"_s)
            workbook.stylesPart = relationship.part;
        else if (relationship.type == u"sharedStrings"_s)
            workbook.sharedStringsPart = relationship.part;
    }
    XmlPart xml(zip, WorkbookPart);
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.next();
        if (token == QXmlStreamReader::Invalid) {
            error = xml.error();
            return std::nullopt;
        }
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.xml().name() == u"workbookPr") {
            const QStringView date1904 = xml.attribute(u"date1904");
            // Either spelling of true selects the 1904 date system. Anything else, or no
            // workbookPr at all, keeps the 1900 system.
            workbook.date1904 = date1904 == u"1" || date1904 == u"true";
        } else if (xml.xml().name() == u"sheet") {
            // The relationship's id is "r:id", its prefix bound to a namespace.
            QString id;
            // Matching the local name and requiring a namespace finds r:id under whatever prefix
            // the file binds, and ignores a bare id. XmlPart turns on the namespace processing
            // this needs.
            for (const QXmlStreamAttribute& attribute : xml.xml().attributes())
                if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                    id = attribute.value().toString();
            // An unknown id gives an empty Relationship, which the type check below skips.
            const Relationship relationship = relationships->value(id);
            // A chart sheet or a macro sheet holds no rows; it is not offered.
            if (relationship.type != u"worksheet"_s || relationship.part.isEmpty())
                continue;
            if (workbook.sheets.size() < 10000)
                workbook.sheets.append({xml.attribute(u"name").toString(), relationship.part});
        }
    }
    // A workbook whose only sheets are charts counts as having none.
    if (workbook.sheets.isEmpty()) {
        error = u"the workbook has no sheet"_s;
        return std::nullopt;
    }
    return workbook;
}

DateForm FormatDateForm(QStringView code) {
    bool date = false;
    bool time = false;
    bool month = false;
    // The code is scanned once, skipping quoted text, bracketed sections and escaped characters,
    // while noting which date and time letters appear.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == u'"') {
            const qsizetype close = code.indexOf(u'"', i + 1);
            i = close < 0 ? code.size() : close;
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i + 1);
            // Only a bracket holding one repeated h, m or s, such as [h] or [mm], marks elapsed
            // time. Colours and locale codes such as [Red] are ignored.
            const QStringView inside = code.mid(i + 1, close < 0 ? -1 : close - i - 1);
            // Elapsed hours, minutes and seconds: [h]:mm:ss
            if (!inside.isEmpty() && QStringView(u"hms").contains(inside.front().toLower()) &&
                inside.count(inside.front()) == inside.size())
                time = true;
            i = close < 0 ? code.size() : close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown as itself
        } else if (code.mid(i).startsWith(u"am/pm", Qt::CaseInsensitive)) {
            // The markers am/pm and a/p are skipped whole, so their m does not count as a month.
            i += 4;
        } else if (code.mid(i).startsWith(u"a/p", Qt::CaseInsensitive)) {
            i += 2;
        } else if (c == u'y' || c == u'd') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'm') {
            month = true;
        }
    }
    // An m alone is a month, but beside h or s it is minutes. So yyyy-mm-dd is Date, hh:mm and
    // mm:ss are Time, m/d/yyyy h:mm is DateTime, and 0.00 is None.
    if (date && time)
        return DateForm::DateTime;
    if (date || (month && !time))
        return DateForm::Date;
    return time ? DateForm::Time : DateForm::None;
}

std::optional<QList<DateForm>> ReadDateStyles(ZipArchive& zip, const QString& part,
                                              QString& error) {
    // The built-in formats: 14-17 and 22, 45-47 of every language; 27-36 and 50-58 are the
    // dates and times of East Asian (also Korean) Excel.
    QHash<int, DateForm> formats;
    for (int id :
         {14, 15, 16, 17, 27, 28, 29, 30, 31, 34, 35, 36, 50, 51, 52, 53, 54, 55, 56, 57, 58})
        formats[id] = DateForm::Date;
    for (int id : {18, 19, 20, 21, 32, 33, 45, 46, 47})
        formats[id] = DateForm::Time;
    formats[22] = DateForm::DateTime;

    QList<DateForm> styles;
    XmlPart xml(zip, part);
    bool inCellStyles = false;
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.next();
        if (token == QXmlStreamReader::Invalid) {
            error = xml.error();
            return std::nullopt;
        }
        if (token == QXmlStreamReader::EndDocument)
            return styles;
        const QStringView name = xml.xml().name();
        // Only xf elements inside cellXfs are counted, so a cell's s indexes this list, and those
        // in cellStyleXfs are ignored.
        if (token == QXmlStreamReader::EndElement && name == u"cellXfs")
            inCellStyles = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (name == u"numFmt") {
            // A custom format may also give a built-in's number another code.
            formats[xml.attribute(u"numFmtId").toInt()] =
                FormatDateForm(xml.attribute(u"formatCode"));
        } else if (name == u"cellXfs") {
            inCellStyles = true;
        } else if (name == u"xf" && inCellStyles) {
            if (styles.size() >= 100000) {
                error = u"%1: more than 100000 cell styles"_s.arg(part);
                return std::nullopt;
            }
            // Each xf is resolved as it is read, so only numFmt elements earlier in the part take
            // effect. An unknown format id is None.
            styles << formats.value(xml.attribute(u"numFmtId").toInt(), DateForm::None);
        }
    }
}

std::optional<QStringList> ReadSharedStrings(ZipArchive& zip, const QString& part,
                                             const TextBounds& bounds, QString& error) {
    QStringList strings;
    qsizetype total = 0;
    XmlPart xml(zip, part);
    QString text;
    bool inString = false;
    bool inText = false;
    int phonetic = 0; // inside a phonetic run, which is not the cell's text
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.next();
        if (token == QXmlStreamReader::Invalid) {
            error = xml.error();
            return std::nullopt;
        }
        if (token == QXmlStreamReader::EndDocument)
            return strings;
        const QStringView name = xml.xml().name();
        if (token == QXmlStreamReader::StartElement) {
            if (name == u"si") {
                inString = true;
                text.clear();
            } else if (name == u"rPh") {
                ++phonetic;
            } else if (name == u"t") {
                // A t outside si, or inside a phonetic run, is not collected. Several t runs in
                // one si are joined into one string.
                inText = inString && phonetic == 0;
            }
        } else if (token == QXmlStreamReader::Characters && inText) {
            text += xml.xml().text();
            // The total counts characters as stored, before the escapes are undone.
            total += xml.xml().text().size();
            if (text.size() > bounds.length) {
                error = u"%1: a text is longer than %2 characters"_s.arg(part).arg(bounds.length);
                return std::nullopt;
            }
            if (total > bounds.total) {
                error = u"%1: the texts are longer than %2 characters together"_s.arg(part).arg(
                    bounds.total);
                return std::nullopt;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (name == u"t") {
                inText = false;
            } else if (name == u"rPh") {
                --phonetic;
            } else if (name == u"si") {
                // The count is checked when each string closes, before the string is added.
                if (strings.size() >= bounds.count) {
                    error = u"%1: more than %2 texts"_s.arg(part).arg(bounds.count);
                    return std::nullopt;
                }
                strings << Unescaped(text);
                inString = false;
            }
        }
    }
}

QString Unescaped(const QString& text) {
    // Text with no escape is returned unchanged without running the expression.
    if (!text.contains(u"_x"_s))
        return text;
    static const QRegularExpression escape(u"_x([0-9A-Fa-f]{4})_"_s);
    QString result;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(from, match.capturedStart() - from);
        // Each match becomes the UTF-16 unit its four hex digits give, so _x0041_ becomes A. Text
        // between matches is copied as it is.
        result += QChar(char16_t(match.capturedView(1).toUShort(nullptr, 16)));
        from = match.capturedEnd();
    }
    result += QStringView(text).mid(from);
    return result;
}

} // namespace mvpda::server
