/*
 * Builds the demo item rows: fixed groceries, fixed meat items, and items generated from a serial.
 * Every row has the same twenty text fields in the same order. Groceries are counted in pieces,
 * with weights and meat codes left empty or zero. Meat items carry stock weight, piece weight,
 * kind, part, sex and grade codes and an optional traceability number, with the piece count at
 * zero. Each row's margin rate is derived from its cost and sale price.
 */
#include "core/money.h"
#include "demorows.h"

namespace mvpda::server::demo {

namespace {

// One grocery item; its code gets its check digit from Ean13 when the row is made.
struct Grocery {
    const char* stem; // the code without its check digit
    const char* name;
    const char* unit;
    const char* volume;
    // Whole won prices; cost is the purchase price and sale the shelf price.
    int cost;
    int sale;
    // Pieces on hand, written into the count field.
    int stock;
    bool taxed; // fresh food, milk and eggs are tax-free
};

// Every stem has twelve digits, as Ean13 requires.
const Grocery Groceries[] = {
    {"880104300101", "농심 신라면 멀티 (120g×5)", "EA", "600g", 3300, 4480, 48, true},
    {"880104300202", "농심 짜파게티 멀티 (140g×5)", "EA", "700g", 3600, 4880, 36, true},
    {"880112100103", "오뚜기 진라면 순한맛 (120g×5)", "EA", "600g", 2900, 3980, 40, true},
    {"880112100204", "오뚜기 3분 카레 약간매운맛", "EA", "200g", 1450, 2180, 60, true},
    {"880104700105", "CJ 햇반 백미밥", "EA", "210g", 1050, 1500, 120, true},
    {"880104700206", "CJ 비비고 왕교자", "EA", "1.05kg", 7900, 10980, 24, true},
    {"880106900107", "서울우유 나100% 우유", "EA", "1L", 2150, 2890, 30, false},
    {"880106900208", "빙그레 바나나맛우유", "EA", "240ml", 1050, 1500, 48, true},
    {"880109800109", "풀무원 국산콩 두부 (부침용)", "EA", "300g", 1700, 2500, 20, false},
    {"880105600110", "코카콜라", "EA", "1.5L", 2200, 3200, 36, true},
    {"880105600211", "제주 삼다수 (2L×6)", "BOX", "12L", 4800, 6900, 15, true},
    {"880101900112", "동원참치 라이트스탠다드 (150g×3)", "EA", "450g", 6200, 8980, 30, true},
    {"880107500113", "청정원 순창 고추장", "EA", "500g", 5200, 7480, 18, true},
    {"880107500214", "해찬들 재래식 된장", "EA", "1kg", 6400, 8980, 12, true},
    {"880104700315", "백설 하얀설탕", "EA", "1kg", 1600, 2380, 25, true},
    {"880111700116", "오리온 초코파이 정 (12입)", "BOX", "468g", 3900, 5480, 20, true},
    {"880105200117", "양반 들기름 김 (4g×16)", "EA", "64g", 3800, 5480, 22, true},
    {"880101600118", "팔도 비빔면 (130g×5)", "EA", "650g", 3300, 4680, 30, true},
    {"880100000119", "무항생제 특란 30구", "BOX", "30구", 5900, 7980, 15, false},
    {"880100000220", "국산 깐마늘", "EA", "500g", 4200, 5980, 10, false},
    {"880100000321", "제주 노지감귤", "BOX", "3kg", 12000, 16800, 8, false},
    {"880100000422", "대파 (1단)", "EA", "1단", 1800, 2680, 20, false},
    {"880100000523", "친환경 애호박", "EA", "1개", 1100, 1680, 25, false},
    {"880102200124", "맥심 모카골드 마일드 (12g×100)", "BOX", "1.2kg", 12800, 17900, 10, true},
    {"880105000125", "참이슬 후레쉬", "EA", "360ml", 1150, 1650, 60, true},
    {"880105000226", "카스 프레시 캔", "EA", "500ml", 1700, 2450, 48, true},
    {"880103900127", "깨끗한나라 순수 3겹 화장지 (30롤)", "EA", "30롤", 12500, 17900, 8, true},
    {"880103900228", "페리오 토탈7 치약 (120g×3)", "EA", "360g", 3900, 5980, 16, true},
    {"880108400129", "샘표 양조간장 701", "EA", "930ml", 4300, 6280, 14, true},
    {"880108400230", "오뚜기 옛날 참기름", "EA", "320ml", 6900, 9800, 10, true},
};

// One meat item; its code goes into the row as written, with no check digit added.
struct Meat {
    const char* code; // six digits starting with 2 as production slips carry them, or EAN-13
    const char* name;
    const char* unit;
    const char* volume;
    int cost;
    int sale;
    const char* stockWeight;    // kg
    const char* standardWeight; // kg of one piece or pack
    // The per-kg flag goes into the row's by-weight field as "1" or "0".
    bool byWeight;              // priced per kg
    // Kind, sub-kind and part codes use the same codes as the kind, sub-kind and part tables in
    // demo_meat.cpp. An empty part code leaves the part unset.
    const char* bigCd;
    const char* yukCd;
    const char* partCd;
    const char* sexCd;
    const char* gradeCd;
    // Every non-empty number here also appears among the IdNumbers rows. An empty one marks an
    // item without traceability.
    const char* identNo; // traceability number of the animal on the shelf
};

// Weights are given as text so they go into the row exactly as written.
const Meat Meats[] = {
    {"210001", "한우 1++ 등심 (구이용)", "KG", "1kg", 98000, 132000, "18.5", "1", true, "01",
     "0101", "010101", "3", "1++", "002112345678"},
    {"210002", "한우 1+ 안심 (스테이크용)", "KG", "1kg", 105000, 139000, "7.2", "1", true, "01",
     "0101", "010102", "3", "1+", "002112345685"},
    {"210003", "한우 1등급 채끝", "KG", "1kg", 92000, 124000, "5.4", "1", true, "01", "0101",
     "010103", "3", "1", "002112345692"},
    {"210004", "한우 양지 (국거리)", "KG", "1kg", 58000, 79000, "12", "1", true, "01", "0101",
     "010105", "3", "2", "002112345708"},
    {"220001", "한돈 삼겹살 (구이용)", "KG", "1kg", 19800, 27800, "42.3", "1", true, "03", "0301",
     "030101", "1", "1+", "161234567890"},
    {"220002", "한돈 목심 (구이용)", "KG", "1kg", 18500, 25800, "30.1", "1", true, "03", "0301",
     "030102", "2", "1", "161234567906"},
    {"220003", "한돈 앞다리 (불고기용)", "KG", "1kg", 9800, 14800, "25.6", "1", true, "03", "0301",
     "030103", "1", "1", "161234567890"},
    {"8801001005313", "한우 사골 (2kg 팩)", "EA", "2kg", 24000, 33000, "12", "2", false, "01",
     "0102", "", "1", "2", ""},
    {"8801001006327", "육우 불고기 (600g 팩)", "EA", "600g", 13200, 18900, "9.6", "0.6", false,
     "02", "0201", "", "3", "2", "002198765437"},
    {"8801001007331", "한우 명품 선물세트 1호 (등심+안심 2.4kg)", "BOX", "2.4kg", 890000, 1250000,
     "7.2", "2.4", false, "01", "0101", "010101", "3", "1++", "002112345678"},
};

// Renders the margin of a cost and sale price as plain text for a row field.
QString marginRate(int cost, int sale) {
    return MarginRate(cost, sale).toPlainText();
}

} // namespace

// Groceries come first and meats after, in table order, so the row order is fixed between runs.
Rows Items() {
    Rows rows;
    // Grocery rows have a stock weight of "0" and a tax flag from taxed, and leave the meat code
    // fields empty.
    for (const Grocery& g : Groceries)
        rows << TextRow({Ean13(QLatin1String(g.stem)),
                         g.name,
                         g.unit,
                         g.volume,
                         QString::number(g.cost),
                         QString::number(g.sale),
                         QString::number(g.stock),
                         "0",
                         g.taxed ? "1" : "0",
                         "0",
                         "0",
                         "",
                         "",
                         "",
                         "",
                         "",
                         "0",
                         "",
                         marginRate(g.cost, g.sale),
                         ""});
    // Meat rows have a piece count of "0" and a tax flag of "0". Their traceability flag is "1"
    // only when identNo is non-empty.
    for (const Meat& m : Meats)
        rows << TextRow({m.code,
                         m.name,
                         m.unit,
                         m.volume,
                         QString::number(m.cost),
                         QString::number(m.sale),
                         "0",
                         m.stockWeight,
                         "0",
                         m.standardWeight,
                         m.byWeight ? "1" : "0",
                         m.bigCd,
                         m.yukCd,
                         m.partCd,
                         m.sexCd,
                         m.gradeCd,
                         *m.identNo ? "1" : "0",
                         m.identNo,
                         marginRate(m.cost, m.sale),
                         ""});
    return rows;
}

// Makes a synthetic item from a serial, so any number of distinct test items can be produced.
QStringList GeneratedItem(int serial) {
    static const char* const brands[] = {"농협", "해태", "롯데", "동원",   "오뚜기",
                                         "샘표", "대상", "사조", "풀무원", "빙그레"};
    static const char* const products[] = {
        "참기름",     "양조간장", "고추장",   "된장",   "식용유",   "부침가루", "튀김가루",
        "소면",       "쌀과자",   "포기김치", "어묵",   "통조림햄", "두유",     "요구르트",
        "아이스크림", "커피믹스", "녹차",     "보리차", "식혜",     "과일잼"};
    static const char* const sizes[] = {"200g",  "500g", "1kg",  "1.8L",
                                        "500ml", "10입", "20입", "3kg"};
    // The brand cycles every 10 serials, the product every 200 and the size every 1600, so the
    // same name recurs every 1600 serials.
    const char* size = sizes[(serial / 200) % 8];
    const QString name =
        QStringLiteral("%1 %2 %3")
            .arg(QString::fromUtf8(brands[serial % 10]),
                 QString::fromUtf8(products[(serial / 10) % 20]), QString::fromUtf8(size));
    // Cost runs from 500 to 10450 in steps of 50. For serial 1 it is 500 + 37 × 50 = 2350.
    const int cost = 500 + (serial * 37 % 200) * 50;
    // For 2350, 2350 × 13 / 10 = 3055, and (3055 + 9) / 10 × 10 = 3060.
    const int sale = (cost * 13 / 10 + 9) / 10 * 10; // 30 % on top, up to whole tens
    // The code is "880999" followed by the serial padded to six digits, with its check digit
    // added. The stock is serial % 50 pieces, and every generated item is taxed.
    return TextRow({Ean13(QStringLiteral("880999%1").arg(serial, 6, 10, QLatin1Char('0'))),
                    name,
                    "EA",
                    size,
                    QString::number(cost),
                    QString::number(sale),
                    QString::number(serial % 50),
                    "0",
                    "1",
                    "0",
                    "0",
                    "",
                    "",
                    "",
                    "",
                    "",
                    "0",
                    "",
                    marginRate(cost, sale),
                    ""});
}

} // namespace mvpda::server::demo
