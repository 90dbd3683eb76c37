/*
 * Writes a batch of shelf label requests into an A4 PDF. A QSaveFile is drawn on through a
 * QPdfWriter and a QPainter, with LabelPainter placing each label at its LabelStock position. The
 * request count and the font are checked before any file is opened. Labels then stream from
 * ReadShelfLabels one callback at a time, and each is drawn into its slot, with a new page every
 * perPage() labels. The file is replaced only when drawing, reading and committing all succeed.
 */
#include "labelsheet.h"

#include "labelpainter.h"
#include "labelstock.h"
#include "server/data/labelrequests.h"

#include <QFontDatabase>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace mvpda::server::labels {

namespace {

using namespace Qt::StringLiterals;

// Gives LabelPainter about 47.24 dots per millimetre, so millimetre positions land within about
// 0.02 mm.
constexpr int Resolution = 1200; // dots per inch of the PDF's coordinates

bool hasKoreanFont() {
    // The family must be installed and must list Korean among its writing systems; otherwise the
    // sheet is refused before any file is opened.
    return QFontDatabase::families().contains(LabelFontFamily) &&
           QFontDatabase::writingSystems(LabelFontFamily).contains(QFontDatabase::Korean);
}

} // namespace

std::optional<SheetSummary> WriteLabelSheet(Database& db, const QString& pdfFile,
                                            const QDateTime& now, QString& error,
                                            const QString& store, const LabelBatch& batch) {
    const std::optional<qint64> requested = CountLabelRequests(db, store, batch);
    if (!requested) {
        error = u"cannot read the barcode print requests"_s;
        return std::nullopt;
    }
    if (*requested == 0) {
        error = batch.after > 0 ? u"no new barcode print requests since the last sheet; no PDF "
                                  u"written (--all prints every request again)"_s
                                : u"no barcode print requests have been received from the "
                                  u"terminals; no PDF written"_s;
        return std::nullopt;
    }
    if (!hasKoreanFont()) {
        error = u"the Korean font %1 is not installed (Debian package fonts-nanum)"_s.arg(
            LabelFontFamily);
        return std::nullopt;
    }

    // Written to a temporary file first: a sheet that fails half way leaves no PDF behind.
    QSaveFile file(pdfFile);
    if (!file.open(QIODevice::WriteOnly)) {
        error = u"cannot write %1: %2"_s.arg(pdfFile, file.errorString());
        return std::nullopt;
    }
    const LabelStock stock;
    QPdfWriter writer(&file);
    writer.setResolution(Resolution);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(u"선반 라벨"_s);
    writer.setCreator(u"mvpda-server"_s);
    QPainter painter;
    // Returning here destroys the QSaveFile without a commit, so the file already at pdfFile is
    // left as it was.
    if (!painter.begin(&writer)) {
        error = u"cannot draw into %1"_s.arg(pdfFile);
        return std::nullopt;
    }
    LabelPainter labels(painter, LabelFontFamily);
    SheetSummary summary;
    // Starts true because the first page exists once the painter begins; only later pages need
    // newPage().
    bool pageAdded = true;
    const bool read = ReadShelfLabels(db, store, batch, now, [&](const ShelfLabel& label) {
        // With 21 labels per page, the 22nd label (index 21) gets slot 0 and starts page two, and
        // the 23rd goes to slot 1.
        const int onPage = int(summary.labels % stock.perPage());
        if (summary.labels > 0 && onPage == 0)
            pageAdded = writer.newPage();
        // After a failed newPage() this and any later label report failure to ReadShelfLabels; the
        // error is set after the painter ends.
        if (!pageAdded)
            return false;
        const QStringList notes = labels.draw(label, stock.labelRect(onPage));
        if (!label.known)
            summary.warnings << u"%1: not in the item master; the label shows the code only"_s.arg(
                label.code);
        summary.warnings << notes;
        ++summary.labels;
        return true;
    });
    painter.end();
    if (!pageAdded) {
        error = u"cannot add a page to %1"_s.arg(pdfFile);
        return std::nullopt;
    }
    // A count above zero that still yields no label is reported as a read failure too.
    if (!read || summary.labels == 0) {
        error = u"cannot read the barcode print requests"_s;
        return std::nullopt;
    }
    if (!file.commit()) {
        error = u"cannot write %1: %2"_s.arg(pdfFile, file.errorString());
        return std::nullopt;
    }
    // Ceiling division: 22 labels at 21 per page give (22 + 20) / 21 = 2 pages.
    summary.pages = (summary.labels + stock.perPage() - 1) / stock.perPage();
    return summary;
}

} // namespace mvpda::server::labels
