/*
 * Builds the descriptions of the three kinds of work (shipments, purchases and stock). Each is a
 * function-local static, built on first call and returned by reference, so the entry and list
 * forms can keep a reference to it for their whole life. sending() turns a kind into the
 * WorkSending that sends its table's rows.
 */
#include "exkinds.h"

namespace mvpda {

using namespace Qt::StringLiterals;

namespace {

// arg fills both %1 markers, so the work's name appears in the question and in the warning alike.
QString deleteAllQuestion(const QString& work) {
    return u"%1데이타 전체를 삭제하시겠습니까?\r\n\r\n모든 %1데이타가 삭제됩니다."_s.arg(work);
}

} // namespace

WorkSending ExKind::sending() const {
    // The table's name is converted from Latin-1; the nothing-to-send and in-progress texts and
    // the counted result are built from the work's name.
    return {.table = QString::fromLatin1(table.table),
            .nothingToSend = u"전송할 건수 = 0"_s,
            .sending = work + u" Data 전송중..  "_s,
            .result = CountedResult(work)};
}

const ExKind& ExShipmentKind() {
    // Shipments and purchases share the scan rule (traceability-number lengths and 17) and the
    // duplicate alarm, and differ only in table and texts.
    static const ExKind kind{.table = ExShipmentTable(),
                             .perCustomer = true,
                             .work = u"출고"_s,
                             .scans = {TraceabilityNoLengths, 17},
                             .alarmOnDuplicate = true,
                             .dateTitle = u"출고업무 > 출고일자 선택"_s,
                             .customerTitle = u"출고 > 거래처 선택 "_s,
                             .listTitle = u"출고업무 > 출고내역 조회"_s,
                             .listScreen = u"FrmCo_sale_ex_view"_s,
                             .listCustomerTitle = u"출고조회 > 회원 선택"_s,
                             .barcodeHeading = u"출고 바코드"_s,
                             .deleteAllQuestion = deleteAllQuestion(u"출고"_s)};
    return kind;
}

const ExKind& ExPurchaseKind() {
    static const ExKind kind{.table = ExPurchaseTable(),
                             .perCustomer = true,
                             .work = u"매입"_s,
                             .scans = {TraceabilityNoLengths, 17},
                             .alarmOnDuplicate = true,
                             .dateTitle = u"매입업무 > 매입일 선택"_s,
                             .customerTitle = u"매입 > 거래처 선택 "_s,
                             .listTitle = u"매입업무 > 매입내역 조회"_s,
                             .listScreen = u"FrmDs_Buy_view"_s,
                             .listCustomerTitle = u"매입조회 > 회원 선택"_s,
                             .barcodeHeading = u"매입 바코드"_s,
                             .deleteAllQuestion = deleteAllQuestion(u"매입"_s)};
    return kind;
}

// Stock rows carry NoCustomerCode, so both customer titles stay empty and a duplicate stock scan
// is reported without an alarm.
const ExKind& ExStockKind() {
    static const ExKind kind{.table = ExStockTable(),
                             .perCustomer = false,
                             .work = u"재고"_s,
                             // Codes of 15 and 16 characters are products here: only a
                             // number of 12 is told from them by its length.
                             .scans = {{12}, 15},
                             .alarmOnDuplicate = false,
                             .dateTitle = u"재고업무 > 재고일 선택"_s,
                             .customerTitle = {},
                             .listTitle = u"재고업무 > 재고내역 조회"_s,
                             .listScreen = u"FrmCo_stock_ex_view"_s,
                             .listCustomerTitle = {},
                             .barcodeHeading = u"재고 바코드"_s,
                             .deleteAllQuestion = deleteAllQuestion(u"재고"_s)};
    return kind;
}

} // namespace mvpda
