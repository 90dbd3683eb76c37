/*
 * Builds, once, a fixed list of the masters a terminal can download and finds one by its request
 * code. Each entry pairs the request with its answer's start, row and end frame codes, its table
 * and the field order of a row.
 */
#include "masters.h"

#include "link/base/codes.h"
#include "tables.h"

#include <QList>

namespace mvpda::server {

namespace {

namespace in = codes::to_pc;
namespace out = codes::from_pc;

// Rows carry every column of their table, except the item master, whose rows are the "x35"
// answer and leave out stock_fg.
MasterDownload download(const char* name, const char* request, const char* start, const char* row,
                        const char* end, bool countInStart, const QString& table) {
    const QStringList fields = table == table::Items ? ItemFields : DataTableColumns(table);
    return {name, request, start, row, end, countInStart, table, fields};
}

const QList<MasterDownload>& MasterDownloads() {
    // A function-local static is built on the first call. FindMasterDownload hands out pointers
    // into it, which stay valid because the list is never changed afterwards.
    static const QList<MasterDownload> masters = {
        download("item master", in::DownloadItems, out::ItemsStart, out::ItemRow, out::ItemsEnd,
                 true, table::Items),
        download("traceability numbers", in::DownloadIdMaster, out::IdMasterStart, out::IdMasterRow,
                 out::IdMasterEnd, true, table::IdMaster),
        download("meat kinds", in::DownloadMeatKinds, out::MeatKindsStart, out::MeatKindRow,
                 out::MeatKindsEnd, false, table::MeatKinds),
        download("meat sub-kinds", in::DownloadMeatSubKinds, out::MeatSubKindsStart,
                 out::MeatSubKindRow, out::MeatSubKindsEnd, false, table::MeatSubKinds),
        download("sexes", in::DownloadSexes, out::SexesStart, out::SexRow, out::SexesEnd, false,
                 table::Sexes),
        download("standard parts", in::DownloadParts, out::PartsStart, out::PartRow, out::PartsEnd,
                 true, table::Parts),
        download("vendors", in::DownloadVendors, out::VendorsStart, out::VendorRow, out::VendorsEnd,
                 true, table::Vendors),
        download("members", in::DownloadMembers, out::MembersStart, out::MemberRow, out::MembersEnd,
                 true, table::Members),
    };
    return masters;
}

} // namespace

const MasterDownload* FindMasterDownload(const QString& request) {
    // Linear search over the eight entries. It uses exact, case-sensitive QString comparison, and
    // the first match wins.
    for (const MasterDownload& master : MasterDownloads())
        if (master.request == request)
            return &master;
    // Reached for any code no entry requests, so callers must check for null before use.
    return nullptr;
}

} // namespace mvpda::server
