/*
 * Holds every frame code as a compile-time Latin-1 view, grouped by the side that sends the frame,
 * together with the PC server's web port and update page path. The terminal's side has probes and
 * single look-ups, master download requests, and a start, row and end code for each kind of
 * upload. The PC's side has answers, upload acknowledgements, and a start, row and end code for
 * each master download. Many texts occur on both sides, sometimes with different meanings, so a
 * code must be read against its sender's list.
 */
#pragma once

#include <QLatin1StringView>

// Every message code of the link to the PC. A code may mean different things in the two
// directions ("x44", "x66"), so each direction has its own list. What each frame carries is in
// the catalogue.
namespace mvpda::codes {

// Frames the terminal sends.
namespace to_pc {
// The probe, item and promotion requests use the same texts as the PC's ProbeAnswer, Item and
// Promotion, so only the direction tells a request from its answer.
inline constexpr QLatin1StringView Probe{"x56"};
inline constexpr QLatin1StringView ItemRequest{"x35"};
inline constexpr QLatin1StringView PromotionRequest{"x57"};
// Same text as from_pc::WebPriceRow: from the terminal it asks for other stores' purchase prices,
// while from the PC it carries one price row.
inline constexpr QLatin1StringView WebPriceRequest{"x66"};
// Shares its text with from_pc::SlipAnswer. Reply and ProductionData differ from it only in how
// many x's lead, so codes must be compared whole, never by suffix.
inline constexpr QLatin1StringView SlipCheck{"xxx36"};

// The PC answers each of these requests with the start, row and end codes of the matching master
// in from_pc.
inline constexpr QLatin1StringView DownloadItems{"x01"};
inline constexpr QLatin1StringView DownloadIdMaster{"x05"};
inline constexpr QLatin1StringView DownloadMeatKinds{"x37"};
inline constexpr QLatin1StringView DownloadMeatSubKinds{"x41"};
inline constexpr QLatin1StringView DownloadSexes{"x48"};
// Same text as from_pc::MeatSubKindRow, which means something else.
inline constexpr QLatin1StringView DownloadParts{"x44"};
inline constexpr QLatin1StringView DownloadVendors{"x09"};
inline constexpr QLatin1StringView DownloadMembers{"x13"};

// Each upload kind has three codes of its own: a start frame with the row count, one row frame per
// row, and an end frame.
inline constexpr QLatin1StringView NewItemsStart{"x53"};
inline constexpr QLatin1StringView NewItemRow{"x55"};
inline constexpr QLatin1StringView NewItemsEnd{"x54"};
inline constexpr QLatin1StringView PurchasesStart{"x26"};
inline constexpr QLatin1StringView PurchaseRow{"x28"};
inline constexpr QLatin1StringView PurchasesEnd{"x27"};
inline constexpr QLatin1StringView PromotionsStart{"x59"};
inline constexpr QLatin1StringView PromotionRow{"x61"};
inline constexpr QLatin1StringView PromotionsEnd{"x60"};
inline constexpr QLatin1StringView BarPrintsStart{"x63"};
inline constexpr QLatin1StringView BarPrintRow{"x65"};
inline constexpr QLatin1StringView BarPrintsEnd{"x64"};
inline constexpr QLatin1StringView StockCountsStart{"x32"};
inline constexpr QLatin1StringView StockCountRow{"x34"};
inline constexpr QLatin1StringView StockCountsEnd{"x33"};
// When the upload screen sends slip shipments, the end frame's data is SlipShipmentsEndFromUpload.
// The PC then answers with that same text, AckSlipShipmentsFromUpload, instead of
// AckSlipShipments.
inline constexpr QLatin1StringView SlipShipmentsStart{"cx02"};
inline constexpr QLatin1StringView SlipShipmentRow{"cx04"};
inline constexpr QLatin1StringView SlipShipmentsEnd{"cx03"};
// Data of the slip-shipment end frame when the upload screen sends it.
inline constexpr QLatin1StringView SlipShipmentsEndFromUpload{"x23"};
inline constexpr QLatin1StringView ExShipmentsStart{"cx06"};
inline constexpr QLatin1StringView ExShipmentRow{"cx08"};
inline constexpr QLatin1StringView ExShipmentsEnd{"cx07"};
inline constexpr QLatin1StringView ExStockStart{"cx12"};
inline constexpr QLatin1StringView ExStockRow{"cx14"};
inline constexpr QLatin1StringView ExStockEnd{"cx13"};
inline constexpr QLatin1StringView CarcassStockStart{"x72"};
inline constexpr QLatin1StringView CarcassStockRow{"x74"};
inline constexpr QLatin1StringView CarcassStockEnd{"x73"};
inline constexpr QLatin1StringView MeatPurchasesStart{"x76"};
inline constexpr QLatin1StringView MeatPurchaseRow{"x78"};
inline constexpr QLatin1StringView MeatPurchasesEnd{"x77"};
} // namespace to_pc

// Frames the PC sends.
namespace from_pc {
inline constexpr QLatin1StringView ProbeAnswer{"x56"};
inline constexpr QLatin1StringView Item{"x35"};
inline constexpr QLatin1StringView Promotion{"x57"};
inline constexpr QLatin1StringView Reply{"xx36"};
inline constexpr QLatin1StringView SlipAnswer{"xxx36"};
inline constexpr QLatin1StringView ProductionData{"x36"};
// Equal to to_pc::NewItemsEnd: the PC confirms stored new items with the end code the terminal
// sent.
inline constexpr QLatin1StringView NewItemsStored{"x54"};

// Each acknowledgement repeats the end code of the upload it confirms; for example,
// AckMeatPurchases is x77, the same as MeatPurchasesEnd.
inline constexpr QLatin1StringView AckSlipShipmentsFromUpload{"x23"};
inline constexpr QLatin1StringView AckSlipShipments{"cx03"};
inline constexpr QLatin1StringView AckMeatPurchases{"x77"};
inline constexpr QLatin1StringView AckExShipments{"cx07"};
inline constexpr QLatin1StringView AckExStock{"cx13"};
inline constexpr QLatin1StringView AckCarcassStock{"x73"};

// Each master comes as a start frame, one row frame per row and an end frame, and the rows replace
// the table's contents.
inline constexpr QLatin1StringView ItemsStart{"x02"};
inline constexpr QLatin1StringView ItemRow{"x04"};
inline constexpr QLatin1StringView ItemsEnd{"x03"};
inline constexpr QLatin1StringView IdMasterStart{"x06"};
inline constexpr QLatin1StringView IdMasterRow{"x08"};
inline constexpr QLatin1StringView IdMasterEnd{"x07"};
inline constexpr QLatin1StringView PartsStart{"x45"};
inline constexpr QLatin1StringView PartRow{"x47"};
inline constexpr QLatin1StringView PartsEnd{"x46"};
inline constexpr QLatin1StringView SexesStart{"x49"};
inline constexpr QLatin1StringView SexRow{"x51"};
inline constexpr QLatin1StringView SexesEnd{"x50"};
inline constexpr QLatin1StringView MeatKindsStart{"x38"};
inline constexpr QLatin1StringView MeatKindRow{"x40"};
inline constexpr QLatin1StringView MeatKindsEnd{"x39"};
inline constexpr QLatin1StringView MeatSubKindsStart{"x42"};
inline constexpr QLatin1StringView MeatSubKindRow{"x44"};
inline constexpr QLatin1StringView MeatSubKindsEnd{"x43"};
inline constexpr QLatin1StringView VendorsStart{"x10"};
inline constexpr QLatin1StringView VendorRow{"x12"};
inline constexpr QLatin1StringView VendorsEnd{"x11"};
inline constexpr QLatin1StringView MembersStart{"x14"};
inline constexpr QLatin1StringView MemberRow{"x16"};
inline constexpr QLatin1StringView MembersEnd{"x15"};
inline constexpr QLatin1StringView CustPricesStart{"x18"};
inline constexpr QLatin1StringView CustPriceRow{"x20"};
inline constexpr QLatin1StringView CustPricesEnd{"x19"};

// The price rows come between WebPricesStart and WebPricesEnd. When no record was found,
// WebPricesEnd carries WebPricesNone as its data.
inline constexpr QLatin1StringView WebPricesStart{"x68"};
inline constexpr QLatin1StringView WebPriceRow{"x66"};
inline constexpr QLatin1StringView WebPricesEnd{"x67"};
// Data of the web-prices end frame when nothing was found.
inline constexpr QLatin1StringView WebPricesNone{"xx"};
} // namespace from_pc

// The PC server's web pages, beside its frame port: the port it takes unless told otherwise and
// the program update's page, which terminals open in a browser.
namespace web {
inline constexpr quint16 DefaultPort = 9880;
inline constexpr QLatin1StringView UpdatePage{"/mivo/pda.html"};
} // namespace web

} // namespace mvpda::codes
