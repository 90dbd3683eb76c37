/*
 * Builds the workbooks the office reader tests read. WriteWorkbook hands a fresh libxlsxwriter
 * workbook to a callback and writes it on close, while WriteZip stores arbitrary named parts with
 * minizip, so HandMadeWorkbook can supply XML that libxlsxwriter does not produce: inline texts,
 * the 1904 days, damaged sheets. WriteVendorWorkbook is a fixed two-sheet workbook built on
 * WriteWorkbook.
 */
#include "workbooks.h"

#include <QFile>

#include <zip.h>

namespace mvpda::test {

bool WriteWorkbook(const QString& file, const std::function<void(lxw_workbook*)>& fill) {
    // QFile::encodeName gives the path in the file system's encoding, so non-ASCII paths open.
    lxw_workbook* workbook = workbook_new(QFile::encodeName(file).constData());
    if (!workbook)
        return false;
    // libxlsxwriter writes the file only at workbook_close, so a write error shows up only in its
    // result.
    fill(workbook);
    return workbook_close(workbook) == LXW_NO_ERROR;
}

bool WriteZip(const QString& file, const ZipParts& parts) {
    zipFile zip = zipOpen64(QFile::encodeName(file).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool written = true;
    // After the first failure the && skips the remaining parts, yet zipClose still runs and
    // releases the handle; the result is then false.
    for (const auto& [name, bytes] : parts) {
        zip_fileinfo info{};
        // zip64 is requested once a part exceeds 0xFFFFFFF bytes; every part is deflated at the
        // default level, which lets the zip bomb test shrink its spaces.
        written = written &&
                  zipOpenNewFileInZip64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr,
                                        0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                                        bytes.size() > 0xFFFFFFF) == ZIP_OK &&
                  zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) == ZIP_OK &&
                  zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && written;
}

ZipParts HandMadeWorkbook(const QByteArray& sheetData, const QByteArray& sharedStrings,
                          const QByteArray& styles, const QByteArray& workbookPr) {
    // The two namespaces every generated part refers to.
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray relations =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // rId1 always links the one worksheet; shared texts (rId2) and styles (rId3) are linked and
    // added only when their XML is non-empty.
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships xmlns=\""
                      "http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"" +
                      relations + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    ZipParts parts;
    if (!sharedStrings.isEmpty()) {
        rels += "<Relationship Id=\"rId2\" Type=\"" + relations +
                "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts.append({QStringLiteral("xl/sharedStrings.xml"),
                      "<sst xmlns=\"" + main + "\">" + sharedStrings + "</sst>"});
    }
    if (!styles.isEmpty()) {
        rels +=
            "<Relationship Id=\"rId3\" Type=\"" + relations + "/styles\" Target=\"styles.xml\"/>";
        parts.append({QStringLiteral("xl/styles.xml"),
                      "<styleSheet xmlns=\"" + main + "\">" + styles + "</styleSheet>"});
    }
    rels += "</Relationships>";
    parts.append({QStringLiteral("xl/_rels/workbook.xml.rels"), rels});
    // workbookPr goes before <sheets>; the single sheet is named Sheet1, the name the tests' error
    // messages expect.
    parts.append({QStringLiteral("xl/workbook.xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook xmlns=\"" + main +
                      "\" xmlns:r=\"" + relations + "\">" + workbookPr +
                      "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                      "</workbook>"});
    // The worksheet is appended last, which refusesZipBombs relies on when it edits parts.last().
    parts.append({QStringLiteral("xl/worksheets/sheet1.xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\"" + main +
                      "\"><sheetData>" + sheetData + "</sheetData></worksheet>"});
    return parts;
}

bool WriteVendorWorkbook(const QString& file) {
    return WriteWorkbook(file, [](lxw_workbook* workbook) {
        // The notes sheet comes first, so the vendor sheet has to be chosen by name; the vendor
        // code is written as a number, not as text.
        worksheet_write_string(workbook_add_worksheet(workbook, "안내"), 0, 0, "메모", nullptr);
        lxw_worksheet* vendors = workbook_add_worksheet(workbook, "거래처 목록");
        worksheet_write_string(vendors, 0, 0, "거래처코드", nullptr);
        worksheet_write_string(vendors, 0, 1, "거래처명", nullptr);
        worksheet_write_number(vendors, 1, 0, 900001, nullptr);
        worksheet_write_string(vendors, 1, 1, "엑셀 상사", nullptr);
    });
}

} // namespace mvpda::test
