/*
 * Wraps a QXmlStreamReader around one part of the zip and feeds it the part's bytes piece by
 * piece, so a large part is never held whole. next() hides the feeding, refuses DTDs and entities,
 * and reports the end only once the root element has closed. The first error is kept, and every
 * later call returns Invalid.
 */
#include "xmlpart.h"

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

} // namespace

XmlPart::XmlPart(ZipArchive& zip, const QString& part) : zip_(zip), part_(part) {
    xml_.setNamespaceProcessing(true);
    if (!zip_.openPart(part))
        error_ = zip_.error();
}

QXmlStreamReader::TokenType XmlPart::fail(const QString& why) {
    if (error_.isEmpty())
        error_ = why;
    return QXmlStreamReader::Invalid;
}

QXmlStreamReader::TokenType XmlPart::next() {
    if (!error_.isEmpty())
        return QXmlStreamReader::Invalid;
    for (;;) {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return fail(u"%1: a DTD or an entity is not allowed in a workbook"_s.arg(part_));
        // The reader reports running out of data as a premature end. While the part has bytes
        // left, the next piece is added and reading resumes.
        if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError && !zip_.atPartEnd()) {
            const QByteArray piece = zip_.read();
            if (!zip_.error().isEmpty())
                return fail(zip_.error());
            if (!piece.isEmpty())
                xml_.addData(piece);
            continue;
        }
        // Once every byte is read, a premature end counts as the end only if the root has closed.
        // Otherwise it is reported as damage.
        if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError && rootClosed_)
            return QXmlStreamReader::EndDocument; // all the part's bytes are read
        if (xml_.hasError()) {
            if (!zip_.error().isEmpty())
                return fail(zip_.error());
            return fail(u"%1: the XML is damaged at line %2: %3"_s.arg(part_)
                            .arg(xml_.lineNumber())
                            .arg(xml_.errorString()));
        }
        if (token == QXmlStreamReader::StartElement)
            ++depth_;
        else if (token == QXmlStreamReader::EndElement && --depth_ == 0)
            rootClosed_ = true;
        return token;
    }
}

// The local name is matched in any namespace. A missing attribute gives a null view, which callers
// test with isNull().
QStringView XmlPart::attribute(QStringView name) const {
    for (const QXmlStreamAttribute& attribute : xml_.attributes())
        if (attribute.name() == name)
            return attribute.value();
    return {};
}

} // namespace mvpda::server
