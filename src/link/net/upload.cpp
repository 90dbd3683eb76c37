#include "upload.h"

#include "core/appdb.h"
#include "core/fixed.h"
#include "core/settings.h"
#include "core/wait.h"
#include "link/base/codes.h"
#include "link/base/frame.h"
#include "pclink.h"

#include <QSqlRecord>

namespace mvpda {

namespace uploads {

using namespace codes::to_pc;
namespace ack = codes::from_pc;

const UploadKind Purchases{
    "tt_buy",
    PurchasesStart,
    PurchaseRow,
    "buy_dt, com_cd, item_cd, back_fg, buy_pp, buy_cnt, buy_amt, tax_amt, cost_pp, sale_pp, "
    "event_fg, new_item_fg",
    PurchasesEnd,
    PurchasesEnd,
    {},
    "매입 데이타 없음",
    "매입 전송 OK",
    "",
    false,
    100};
const UploadKind MeatPurchases{"co_buy_ex",
                               MeatPurchasesStart,
                               MeatPurchaseRow,
                               "buy_dt, buy_tm, cust_cd, prod_no, id_no, ice_nm",
                               MeatPurchasesEnd,
                               MeatPurchasesEnd,
                               {QLatin1String(ack::AckMeatPurchases)},
                               "매입 데이타 없음",
                               "",
                               "매입(",
                               false,
                               100};
const UploadKind NewItems{"mm_new_items",
                          NewItemsStart,
                          NewItemRow,
                          "item_cd, item_nm, com_cd, cost_pp, sale_pp, profit_rto",
                          NewItemsEnd,
                          NewItemsEnd,
                          {},
                          "",
                          "신상품 전송 OK",
                          "",
                          false,
                          100};
const UploadKind StockCounts{"tt_st",
                             StockCountsStart,
                             StockCountRow,
                             "item_cd, st_tm, st_cnt, mm_cnt, plus_cnt, cost_pp, sale_pp",
                             StockCountsEnd,
                             StockCountsEnd,
                             {},
                             "재고 데이타 없음",
                             "재고 전송 OK",
                             "",
                             false,
                             100};
const UploadKind CarcassStock{"co_stock",
                              CarcassStockStart,
                              CarcassStockRow,
                              "st_dt, prod_no, st_tm",
                              CarcassStockEnd,
                              CarcassStockEnd,
                              {QLatin1String(ack::AckCarcassStock)},
                              "재고 데이타 없음",
                              "",
                              "재고(",
                              false,
                              0};
const UploadKind Shipments{
    "co_sale",
    SlipShipmentsStart,
    SlipShipmentRow,
    "sale_dt, cust_cd, prod_no, sale_tm, sale_wt, id_no, part_cd, dochuk_nm, dochuk_dt, big_cd, "
    "yuk_cd, sex_cd, grd_cd",
    SlipShipmentsEnd,
    SlipShipmentsEndFromUpload,
    {QLatin1String(ack::AckSlipShipmentsFromUpload), QLatin1String(ack::AckSlipShipments)},
    "출고 데이타 없음",
    "",
    "출고(",
    true,
    0};
const UploadKind Promotions{
    "mm_bar",
    PromotionsStart,
    PromotionRow,
    "item_cd, ev_f_date, ev_f_time, ev_t_date, ev_t_time, ev_cost_pp, ev_sale_pp",
    PromotionsEnd,
    PromotionsEnd,
    {},
    "행사상품 데이타 없음",
    "행사상품 전송 OK",
    "",
    false,
    100};
const UploadKind BarPrints{"tt_barprint",
                           BarPrintsStart,
                           BarPrintRow,
                           "item_cd",
                           BarPrintsEnd,
                           BarPrintsEnd,
                           {},
                           "바코드인쇄 데이타 없음",
                           "바코드인쇄 전송 OK",
                           "",
                           false,
                           100};

} // namespace uploads

namespace {

std::optional<qint64> countRows(const UploadKind& kind) {
    Database& db = Database1();
    if (!db.OpenQuery(db.QySelect,
                      QStringLiteral("select count(*) as cnt_ from ") + QLatin1String(kind.table)))
        return std::nullopt;
    const qint64 count = db.QySelect.next() ? db.QySelect.value(0).toLongLong() : 0;
    db.QySelect.finish();
    return count;
}

} // namespace

std::optional<QList<QStringList>> ReadUploadRows(const UploadKind& kind) {
    Database& db = Database1();
    if (!db.OpenQuery(db.QySelect,
                      QStringLiteral("select %1 from %2")
                          .arg(QLatin1String(kind.columns), QLatin1String(kind.table))))
        return std::nullopt;
    QList<QStringList> rows;
    while (db.QySelect.next()) {
        QStringList row;
        if (kind.terminalFirst)
            row << Settings.pos_no;
        const QSqlRecord record = db.QySelect.record();
        for (int i = 0; i < record.count(); ++i)
            row << record.value(i).toString();
        rows << row;
    }
    db.QySelect.finish();
    return rows;
}

bool SendUploadRows(const UploadKind& kind, const QList<QStringList>& rows) {
    PcLink& link = Link();
    bool sent = true;
    for (const QStringList& row : rows)
        sent = link.SendFrame(QLatin1String(kind.rowCode), RowData(row)) && sent;
    Delay(100);
    return link.SendFrame(QLatin1String(kind.endCode), QLatin1String(kind.endData)) && sent;
}

void Upload(const UploadKind& kind, const UploadLog& log) {
    PcLink& link = Link();
    if (!link.CheckServer()) {
        log(QStringLiteral("서버연결이 되지 않았음"));
        return;
    }
    const std::optional<qint64> count = countRows(kind);
    if (!count)
        return;
    if (*count == 0) {
        if (*kind.noData)
            log(QString::fromUtf8(kind.noData));
        return;
    }
    // The rows are read before anything goes out, so a failing query sends nothing.
    const std::optional<QList<QStringList>> rows = ReadUploadRows(kind);
    if (!rows || rows->isEmpty())
        return;

    bool sent = link.SendFrame(QLatin1String(kind.startCode), QString::number(*count));
    Delay(100);
    sent = SendUploadRows(kind, *rows) && sent;

    if (kind.acks.isEmpty()) {
        // "매입 전송 OK" when every frame went out, "매입 전송 실패.." when one could not.
        const QString done = QString::fromUtf8(kind.done);
        log(sent ? done : done.chopped(2) + QStringLiteral("실패.."));
    } else {
        bool acknowledged = false;
        if (sent) {
            link.StartAckTimer(kind.acks);
            acknowledged = link.WaitForAck();
        }
        log(QString::fromUtf8(kind.prefix) + NumToStr(Fixed::fromWhole(*count)) +
            (acknowledged ? QStringLiteral("건) >> 전송 완료..")
                          : QStringLiteral("건) >> 전송 실패..")));
    }
    if (kind.pauseAfterMs > 0)
        Delay(kind.pauseAfterMs);
}

void SendNewItems() {
    PcLink& link = Link();
    const std::optional<qint64> count = countRows(uploads::NewItems);
    if (!count || *count == 0)
        return;
    const std::optional<QList<QStringList>> rows = ReadUploadRows(uploads::NewItems);
    if (!rows || rows->isEmpty())
        return;
    link.SendFrame(QLatin1String(uploads::NewItems.startCode), QString::number(*count));
    Delay(100);
    SendUploadRows(uploads::NewItems, *rows);
}

} // namespace mvpda
