#pragma once

#include "ziparchive.h"

#include <QString>
#include <QXmlStreamReader>

namespace mvpda::server {

// A part of a zip file read as XML a piece at a time, so that a sheet of any length is never
// held whole. A DTD is refused: a workbook has none, and entities are a way to make a small file
// large.
class XmlPart {
public:
    XmlPart(ZipArchive& zip, const QString& part);

    // The next token: QXmlStreamReader::Invalid on an error, which error() tells.
    QXmlStreamReader::TokenType next();
    const QXmlStreamReader& xml() const { return xml_; }
    // The attribute of the current element by its name without prefix; null when absent.
    QStringView attribute(QStringView name) const;
    QString error() const { return error_; }
    // Bytes of the part inflated so far, and its size.
    qint64 done() const { return zip_.partRead(); }
    qint64 total() const { return zip_.partSize(); }

private:
    QXmlStreamReader::TokenType fail(const QString& why);

    ZipArchive& zip_;
    QString part_;
    QXmlStreamReader xml_;
    QString error_;
    int depth_ = 0;
    bool rootClosed_ = false;
};

} // namespace mvpda::server
