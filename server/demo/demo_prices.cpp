/*
 * Builds the demo's promotion and web-price rows with dates placed relative to `today`, each row a
 * list of texts in its table's column order. Promotions turn day offsets into start and end dates,
 * and only running promotions have their start clamped to this year; each row is padded with a
 * whole-day start and end time. Web prices append the EAN-13 check digit to each item stem and
 * clamp each purchase date to this year.
 */
#include "demorows.h"

namespace mvpda::server::demo {

using namespace Qt::StringLiterals;

// Promotions running today, and some that have ended or are still to come, so that a terminal's
// look-up and the shelf labels show both.
Rows Promotions(const QDate& today) {
    struct Promotion {
        QString itemCd;
        // Prices are texts, as every column of a demo row is.
        const char* salePrice;
        const char* costPrice;
        int startsIn; // days from today; negative: before today
        // Days from today of the last day; negative: ended before today.
        int endsIn;
    };
    const Promotion promotions[] = {
        {Ean13(QStringLiteral("880104300101")), "3980", "3100", -3, 11},  // 신라면
        {Ean13(QStringLiteral("880104700105")), "1290", "980", -3, 11},   // 햇반
        {Ean13(QStringLiteral("880105600110")), "2690", "2050", -3, 11},  // 코카콜라
        {Ean13(QStringLiteral("880105000226")), "1990", "1600", -3, 11},  // 카스
        {QStringLiteral("220001"), "23800", "18500", -3, 11},             // 한돈 삼겹살
        {Ean13(QStringLiteral("880104300202")), "4280", "3400", -21, -1}, // 짜파게티, ended
        {Ean13(QStringLiteral("880106900208")), "1190", "900", -30, -8}, // 바나나맛우유, ended
        {QStringLiteral("220002"), "21800", "17000", -16, -2},           // 한돈 목심, ended
        {Ean13(QStringLiteral("880112100103")), "3480", "2700", 3, 16},  // 진라면, to come
    };
    // Today shifted by a signed number of days, as yyyy-MM-dd; unlike DateThisYear, the result may
    // fall in an earlier year.
    const auto day = [&](int days) { return today.addDays(days).toString(u"yyyy-MM-dd"_s); };
    Rows rows;
    // Example: {-3, 11} is running, so it starts three days back but never before 1 January; {-21,
    // -1} has ended and starts exactly 21 days back, even if that is last year.
    for (const Promotion& p : promotions) {
        // A running promotion starts this year at the earliest, as the demo's other dates do.
        const QString from =
            p.startsIn <= 0 && p.endsIn >= 0 ? DateThisYear(today, -p.startsIn) : day(p.startsIn);
        // Columns: item code, start date and time, end date and time, sale price, cost price; the
        // times cover whole days.
        rows << TextRow(
            {p.itemCd, from, "00:00:00", day(p.endsIn), "23:59:59", p.salePrice, p.costPrice});
    }
    return rows;
}

// What other shops paid, as the web price service would report it.
Rows WebPrices(const QDate& today) {
    struct Record {
        const char* shopCd;
        const char* shopNm;
        const char* itemStem;
        const char* itemNm;
        // Days before today of the purchase, clamped to 1 January by DateThisYear.
        int daysBack;
        const char* buyPrice;
        const char* buyCount;
        const char* salePrice;
        const char* taxFg;
        const char* eventFg;
        const char* area;
        const char* size;
    };
    // Item stems are twelve digits; the check digit is added when the rows are built. The same
    // stem under several shops gives several reports of one item.
    static const Record records[] = {
        {"W10001", "하나로마트 양재점", "880104300101", "농심 신라면 멀티 (120g×5)", 2, "3250",
         "40", "4380", "1", "0", "서울", "300-500"},
        {"W10002", "행복마트 부평점", "880104300101", "농심 신라면 멀티 (120g×5)", 4, "3300", "24",
         "4480", "1", "0", "인천", "100-200"},
        {"W10003", "우리마트 수원점", "880104300101", "농심 신라면 5입", 1, "3180", "60", "4290",
         "1", "1", "경기", "200-300"},
        {"W10004", "새마을슈퍼 해운대점", "880104300101", "신라면 멀티팩", 6, "3400", "12", "4600",
         "1", "0", "부산", "0-50"},
        {"W10005", "동네마트 분당점", "880104300101", "농심 신라면 멀티 (120g×5)", 3, "3350", "20",
         "4500", "1", "0", "경기", "51-100"},
        {"W10001", "하나로마트 양재점", "880104700105", "CJ 햇반 백미밥 210g", 2, "1010", "240",
         "1480", "1", "0", "서울", "300-500"},
        {"W10006", "알뜰마트 방이점", "880104700105", "햇반 210g", 5, "1080", "96", "1550", "1",
         "0", "서울", "51-100"},
        {"W10007", "대구농산 칠곡점", "880104700105", "CJ 햇반 백미밥", 9, "990", "120", "1450",
         "1", "1", "대구", "100-200"},
        {"W10008", "착한마트 상무점", "880106900107", "서울우유 1L", 1, "2100", "48", "2850", "0",
         "0", "광주", "51-100"},
        {"W10009", "골목슈퍼 망원점", "880106900107", "서울우유 나100% 1L", 2, "2250", "12", "2980",
         "0", "0", "서울", "0-50"},
        {"W10003", "우리마트 수원점", "880106900107", "서울우유 나100% 우유 1L", 4, "2080", "60",
         "2790", "0", "1", "경기", "200-300"},
        {"W10010", "롯데프레시 센텀점", "880100100733", "한우 선물세트 1호", 7, "870000", "5",
         "1230000", "0", "0", "부산", "300-500"},
        {"W10001", "하나로마트 양재점", "880100100733", "한우 명품 선물세트 1호", 10, "880000", "8",
         "1240000", "0", "0", "서울", "300-500"},
    };
    Rows rows;
    for (const Record& r : records)
        rows << TextRow({r.shopCd, r.shopNm, Ean13(QLatin1String(r.itemStem)), r.itemNm,
                         DateThisYear(today, r.daysBack), r.buyPrice, r.buyCount, r.salePrice,
                         r.taxFg, r.eventFg, r.area, r.size});
    return rows;
}

} // namespace mvpda::server::demo
