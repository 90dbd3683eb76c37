/*
 * Lists every upload kind a terminal sends and maps a frame code to its kind and part. Each kind
 * names its start, row and end codes, its table, fields and key, the code that acknowledges it,
 * and an end-frame text that, when it arrives, is sent back as the acknowledgement instead.
 * FindUploadFrame() returns a pointer into the static list, which stays valid for the program's
 * lifetime; UploadTable() and AcknowledgementFor() then work from that kind.
 */
#include "uploadkinds.h"

#include "link/base/codes.h"

namespace mvpda::server {

namespace in = codes::to_pc;
namespace out = codes::from_pc;

const QList<UploadKind>& UploadKinds() {
    // Each entry is, in order: name, start, row and end codes, table, fields, key, acknowledgement
    // code, and the end-frame text to echo. An empty acknowledgement means the upload is stored
    // without an answer, as for purchases, promotions, barcode print requests and stock counts;
    // only slip shipments has an end-frame text to echo.
    static const QList<UploadKind> kinds = {
        {"purchases",
         in::PurchasesStart,
         in::PurchaseRow,
         in::PurchasesEnd,
         "up_tt_buy",
         {"buy_dt", "com_cd", "item_cd", "back_fg", "buy_pp", "buy_cnt", "buy_amt", "tax_amt",
          "cost_pp", "sale_pp", "event_fg", "new_item_fg"},
         {"buy_dt", "com_cd", "item_cd"},
         {},
         {}},
        {"new items",
         in::NewItemsStart,
         in::NewItemRow,
         in::NewItemsEnd,
         "up_mm_new_items",
         {"item_cd", "item_nm", "com_cd", "cost_pp", "sale_pp", "profit_rto"},
         {"item_cd"},
         out::NewItemsStored,
         {}},
        {"promotions",
         in::PromotionsStart,
         in::PromotionRow,
         in::PromotionsEnd,
         "up_mm_bar",
         {"item_cd", "ev_f_date", "ev_f_time", "ev_t_date", "ev_t_time", "ev_cost_pp",
          "ev_sale_pp"},
         {"item_cd"},
         {},
         {}},
        {"barcode print requests",
         in::BarPrintsStart,
         in::BarPrintRow,
         in::BarPrintsEnd,
         "up_tt_barprint",
         {"item_cd"},
         {"item_cd"},
         {},
         {}},
        {"stock counts",
         in::StockCountsStart,
         in::StockCountRow,
         in::StockCountsEnd,
         "up_tt_st",
         {"item_cd", "st_tm", "st_cnt", "mm_cnt", "plus_cnt", "cost_pp", "sale_pp"},
         {"item_cd", "st_tm"},
         {},
         {}},
        {"slip shipments",
         in::SlipShipmentsStart,
         in::SlipShipmentRow,
         in::SlipShipmentsEnd,
         "up_co_sale",
         {"pos_no", "sale_dt", "cust_cd", "prod_no", "sale_tm", "sale_wt", "id_no", "part_cd",
          "dochuk_nm", "dochuk_dt", "big_cd", "yuk_cd", "sex_cd", "grd_cd"},
         {"sale_dt", "cust_cd", "prod_no"},
         out::AckSlipShipments,
         in::SlipShipmentsEndFromUpload},
        {"external-barcode shipments",
         in::ExShipmentsStart,
         in::ExShipmentRow,
         in::ExShipmentsEnd,
         "up_co_sale_ex",
         {"sale_dt", "sale_tm", "cust_cd", "prod_no", "id_no", "ice_nm"},
         {"sale_dt", "cust_cd", "prod_no"},
         out::AckExShipments,
         {}},
        {"external-barcode stock",
         in::ExStockStart,
         in::ExStockRow,
         in::ExStockEnd,
         "up_co_stock_ex",
         {"stock_dt", "stock_tm", "cust_cd", "prod_no", "id_no", "ice_nm"},
         {"stock_dt", "cust_cd", "prod_no"},
         out::AckExStock,
         {}},
        {"carcass stock",
         in::CarcassStockStart,
         in::CarcassStockRow,
         in::CarcassStockEnd,
         "up_co_stock",
         {"st_dt", "prod_no", "st_tm", "changko"},
         {"st_dt", "prod_no"},
         out::AckCarcassStock,
         {}},
        {"meat purchases",
         in::MeatPurchasesStart,
         in::MeatPurchaseRow,
         in::MeatPurchasesEnd,
         "up_co_buy_ex",
         {"buy_dt", "buy_tm", "cust_cd", "prod_no", "id_no", "ice_nm"},
         {"buy_dt", "cust_cd", "prod_no"},
         out::AckMeatPurchases,
         {}},
    };
    return kinds;
}

std::optional<UploadFrame> FindUploadFrame(const QString& code) {
    // Kinds are tried in list order, and within a kind start before row before end, so if two
    // kinds shared a code, the earlier kind would win.
    for (const UploadKind& kind : UploadKinds()) {
        if (code == kind.start)
            return UploadFrame{&kind, UploadPart::Start};
        if (code == kind.row)
            return UploadFrame{&kind, UploadPart::Row};
        if (code == kind.end)
            return UploadFrame{&kind, UploadPart::End};
    }
    // A code of no upload kind; the caller treats the frame as something other than an upload.
    return std::nullopt;
}

TableSpec UploadTable(const UploadKind& kind) {
    // The kind's fields followed by the arrival-time column, with no look-up index: barcode print
    // requests give item_cd then the arrival time, keyed by item_cd.
    return {kind.table, kind.fields + QStringList{ReceivedAtColumn}, kind.key, {}};
}

std::optional<QString> AcknowledgementFor(const UploadKind& kind, const QString& endData) {
    // A kind without an acknowledgement code gets no answer, even when its end data matches the
    // text to echo.
    if (kind.ack.isEmpty())
        return std::nullopt;
    // The isEmpty test keeps an empty end frame from matching a kind that has no text to echo. For
    // slip shipments, end data equal to SlipShipmentsEndFromUpload is sent back as it came; any
    // other end data gets AckSlipShipments.
    if (!kind.ackEchoingEndData.isEmpty() && endData == kind.ackEchoingEndData)
        return endData;
    return kind.ack;
}

} // namespace mvpda::server
