#pragma once

// Every message code of the link to the PC. A code may mean different things in the two
// directions ("x44", "x66"), so each direction has its own catalogue.
namespace mvpda::codes {

// Frames the terminal sends.
namespace to_pc {
inline constexpr char Probe[] = "x56";
inline constexpr char ItemRequest[] = "x35";
inline constexpr char PromotionRequest[] = "x57";
inline constexpr char WebPriceRequest[] = "x66";
inline constexpr char SlipCheck[] = "xxx36";

inline constexpr char DownloadItems[] = "x01";
inline constexpr char DownloadIdMaster[] = "x05";
inline constexpr char DownloadMeatKinds[] = "x37";
inline constexpr char DownloadMeatSubKinds[] = "x41";
inline constexpr char DownloadSexes[] = "x48";
inline constexpr char DownloadParts[] = "x44";
inline constexpr char DownloadVendors[] = "x09";
inline constexpr char DownloadMembers[] = "x13";

inline constexpr char NewItemsStart[] = "x53";
inline constexpr char NewItemRow[] = "x55";
inline constexpr char NewItemsEnd[] = "x54";
inline constexpr char PurchasesStart[] = "x26";
inline constexpr char PurchaseRow[] = "x28";
inline constexpr char PurchasesEnd[] = "x27";
inline constexpr char PromotionsStart[] = "x59";
inline constexpr char PromotionRow[] = "x61";
inline constexpr char PromotionsEnd[] = "x60";
inline constexpr char BarPrintsStart[] = "x63";
inline constexpr char BarPrintRow[] = "x65";
inline constexpr char BarPrintsEnd[] = "x64";
inline constexpr char StockCountsStart[] = "x32";
inline constexpr char StockCountRow[] = "x34";
inline constexpr char StockCountsEnd[] = "x33";
inline constexpr char SlipShipmentsStart[] = "cx02";
inline constexpr char SlipShipmentRow[] = "cx04";
inline constexpr char SlipShipmentsEnd[] = "cx03";
// Data of the slip-shipment end frame when the upload screen sends it.
inline constexpr char SlipShipmentsEndFromUpload[] = "x23";
inline constexpr char ExShipmentsStart[] = "cx06";
inline constexpr char ExShipmentRow[] = "cx08";
inline constexpr char ExShipmentsEnd[] = "cx07";
inline constexpr char ExStockStart[] = "cx12";
inline constexpr char ExStockRow[] = "cx14";
inline constexpr char ExStockEnd[] = "cx13";
inline constexpr char CarcassStockStart[] = "x72";
inline constexpr char CarcassStockRow[] = "x74";
inline constexpr char CarcassStockEnd[] = "x73";
inline constexpr char MeatPurchasesStart[] = "x76";
inline constexpr char MeatPurchaseRow[] = "x78";
inline constexpr char MeatPurchasesEnd[] = "x77";
} // namespace to_pc

// Frames the PC sends.
namespace from_pc {
inline constexpr char ProbeAnswer[] = "x56";
inline constexpr char Item[] = "x35";
inline constexpr char Promotion[] = "x57";
inline constexpr char Reply[] = "xx36";
inline constexpr char SlipAnswer[] = "xxx36";
inline constexpr char ProductionData[] = "x36";
inline constexpr char NewItemsStored[] = "x54";

inline constexpr char AckSlipShipmentsFromUpload[] = "x23";
inline constexpr char AckSlipShipments[] = "cx03";
inline constexpr char AckMeatPurchases[] = "x77";
inline constexpr char AckExShipments[] = "cx07";
inline constexpr char AckExStock[] = "cx13";
inline constexpr char AckCarcassStock[] = "x73";

inline constexpr char ItemsStart[] = "x02";
inline constexpr char ItemRow[] = "x04";
inline constexpr char ItemsEnd[] = "x03";
inline constexpr char IdMasterStart[] = "x06";
inline constexpr char IdMasterRow[] = "x08";
inline constexpr char IdMasterEnd[] = "x07";
inline constexpr char PartsStart[] = "x45";
inline constexpr char PartRow[] = "x47";
inline constexpr char PartsEnd[] = "x46";
inline constexpr char SexesStart[] = "x49";
inline constexpr char SexRow[] = "x51";
inline constexpr char SexesEnd[] = "x50";
inline constexpr char MeatKindsStart[] = "x38";
inline constexpr char MeatKindRow[] = "x40";
inline constexpr char MeatKindsEnd[] = "x39";
inline constexpr char MeatSubKindsStart[] = "x42";
inline constexpr char MeatSubKindRow[] = "x44";
inline constexpr char MeatSubKindsEnd[] = "x43";
inline constexpr char VendorsStart[] = "x10";
inline constexpr char VendorRow[] = "x12";
inline constexpr char VendorsEnd[] = "x11";
inline constexpr char MembersStart[] = "x14";
inline constexpr char MemberRow[] = "x16";
inline constexpr char MembersEnd[] = "x15";
inline constexpr char CustPricesStart[] = "x18";
inline constexpr char CustPriceRow[] = "x20";
inline constexpr char CustPricesEnd[] = "x19";

inline constexpr char WebPricesStart[] = "x68";
inline constexpr char WebPriceRow[] = "x66";
inline constexpr char WebPricesEnd[] = "x67";
// Data of the web-prices end frame when nothing was found.
inline constexpr char WebPricesNone[] = "xx";
} // namespace from_pc

} // namespace mvpda::codes
