#pragma once

#include "server/data/labelrequests.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace mvpda {
class Database;
}

namespace mvpda::server::labels {

// The font the labels are set in; it holds the Korean glyphs and is embedded in the PDF.
inline const QString LabelFontFamily = QStringLiteral("NanumGothic");

struct SheetSummary {
    qint64 labels = 0;
    qint64 pages = 0;
    QStringList warnings; // one line for each thing a label could not print
};

// Writes a batch of the barcode print requests the store received as an A4 PDF of shelf labels
// (LabelStock), one label per distinct item, promotions as they stand at `now`. No value, with
// the reason in `error` and no file written, when the batch holds no request, the tables cannot
// be read, the font is missing or the file cannot be written. Needs a QGuiApplication.
std::optional<SheetSummary> WriteLabelSheet(Database& db, const QString& pdfFile,
                                            const QDateTime& now, QString& error,
                                            const QString& store = {},
                                            const LabelBatch& batch = {});

} // namespace mvpda::server::labels
