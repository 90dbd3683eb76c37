/*
 * Maps a column name of the masters to its Korean heading, through a table that is built once on
 * the first call and looked up by exact name.
 */
#include "captions.h"

#include <QHash>

namespace mvpda::server {

QString ColumnCaption(const QString& column) {
    // This is a function-local static filled by a lambda, so the table is built once, on the first
    // call, and C++ makes that initialisation thread-safe; later calls only look up.
    static const QHash<QString, QString> captions = [] {
        // These are pairs of narrow literals: the column is read as Latin-1 text and the heading
        // as UTF-8. That holds only while the source's narrow strings are encoded in UTF-8.
        static const char* const pairs[][2] = {
            // Items.
            {"item_cd", "상품코드"},
            {"item_nm", "상품명"},
            {"unit_cd", "단위"},
            {"volume", "용량"},
            {"cost_pp", "매입가"},
            {"sale_pp", "판매가"},
            {"stock_cc", "현재고"},
            {"stock_wt", "재고중량"},
            {"tax_fg", "과세구분"},
            {"jung_wt", "정량중량"},
            {"per_g_fg", "그램단가구분"},
            {"profit_rto", "이익률"},
            {"stock_fg", "재고관리구분"},
            {"ident_fg", "이력관리구분"},
            {"ident_no", "이력번호"},
            // Meat codes.
            {"big_cd", "축종코드"},
            {"big_nm", "축종명"},
            {"yuk_cd", "육종코드"},
            {"yuk_nm", "육종"},
            {"part_cd", "부위코드"},
            {"part_nm", "표준부위"},
            {"sex_cd", "성별코드"},
            {"sex_nm", "성별"},
            {"grd_cd", "등급코드"},
            // Vendors.
            {"com_cd", "거래처코드"},
            {"com_nm", "거래처명"},
            {"biz_no", "사업자번호"},
            {"biz_tel", "전화번호"},
            {"ceo_nm", "대표자"},
            {"ceo_tel", "대표자전화"},
            // Customers.
            {"cust_cd", "회원코드"},
            {"cust_nm", "회원명"},
            {"point_rto", "적립률"},
            {"sale_pt", "판매포인트"},
            {"back_pt", "반품포인트"},
            {"give_pt", "지급포인트"},
            {"rent_amt", "외상금액"},
            {"input_amt", "입금액"},
            {"cust_tel", "회원전화"},
            {"visit_dt", "최근방문일"},
            // Traceability numbers and production slips.
            {"id_no", "개체번호"},
            {"gagong_nm", "가공장"},
            {"dochuk_nm", "도축장"},
            {"dochuk_dt", "도축일자"},
            {"birth_dt", "출생일자"},
            {"sayuk_nm1", "사육자"},
            {"prod_no", "생산전표"},
            {"box_cnt", "박스수"},
            // Promotions.
            {"ev_f_date", "행사시작일"},
            {"ev_f_time", "행사시작시각"},
            {"ev_t_date", "행사종료일"},
            {"ev_t_time", "행사종료시각"},
            {"ev_sale_pp", "행사판매가"},
            {"ev_cost_pp", "행사매입가"},
            {"ev_max_cc", "행사한도수량"},
            {"ev_now_cc", "행사판매수량"},
            {"modi_dt", "수정일자"},
            {"modi_cd", "수정자"},
            // Other shops' prices.
            {"shop_cd", "매장코드"},
            {"shop_nm", "매장명"},
            {"buy_dt", "매입일자"},
            {"buy_pp", "구매가"},
            {"buy_cnt", "매입수량"},
            {"event_fg", "행사구분"},
            {"ad_si_do", "지역"},
            {"shop_size", "매장규모"},
        };
        QHash<QString, QString> map;
        // insert replaces an existing key, so if a column were listed twice, its later heading
        // would win.
        for (const auto& [column, caption] : pairs)
            map.insert(QString::fromLatin1(column), QString::fromUtf8(caption));
        return map;
    }();
    // value() gives an empty QString for a name that is not in the table. The match is
    // case-sensitive: "item_cd" finds its heading and "ITEM_CD" finds none.
    return captions.value(column);
}

} // namespace mvpda::server
