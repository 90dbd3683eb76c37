/*
 * Maps a frame code to its upload kind and part, and derives each kind's storage table. Kinds are
 * tried in catalogue order and, within a kind, start before row before end, so a code that two of
 * them share resolves to the first match.
 */
#include "uploadkinds.h"

namespace mvpda::server {

std::optional<UploadFrame> FindUploadFrame(const QString& code) {
    for (const catalogue::Upload& kind : catalogue::Uploads()) {
        if (code == kind.start)
            return UploadFrame{&kind, UploadPart::Start};
        if (code == kind.row)
            return UploadFrame{&kind, UploadPart::Row};
        if (code == kind.end)
            return UploadFrame{&kind, UploadPart::End};
    }
    return std::nullopt;
}

TableSpec UploadTable(const catalogue::Upload& kind) {
    // For a kind of table "tt_buy" this gives "up_tt_buy", with the store leading its key and then
    // the terminal.
    return {QStringLiteral("up_") + kind.table,
            QStringList{TerminalKeyColumn} + kind.rowFields() +
                QStringList{ReceivedAtColumn, StoreKeyColumn, UploadSeqColumn, OfficeTakenColumn},
            QStringList{StoreKeyColumn, TerminalKeyColumn} + kind.key,
            {ReceivedAtColumn}};
}

QList<TableSpec> UploadTables() {
    QList<TableSpec> tables;
    for (const catalogue::Upload& kind : catalogue::Uploads())
        tables << UploadTable(kind);
    return tables;
}

} // namespace mvpda::server
