/*
 * Provides the demo tables of meat kinds, sub-kinds, sexes, parts and traceable animals, each as
 * rows of text. The tables share their codes. A sub-kind row names its kind, and a part row names
 * its kind and sub-kind, whose codes are the first two and four digits of the part code. The
 * animal rows use the same kind, sub-kind and sex codes, and their dates follow from the day
 * passed in.
 */
#include "demorows.h"

namespace mvpda::server::demo {

// Kinds 01 to 04 are the standard ones; 41 and 43 are the plant's own cuts, whose part codes go
// on the production slips of kind 4.
Rows MeatKinds() {
    return TextRows({{"01", "한우"},
                     {"02", "육우"},
                     {"03", "돼지"},
                     {"04", "수입우"},
                     {"41", "한우 부분육"},
                     {"43", "돼지 부분육"}});
}

// Each row is the kind code, the sub-kind code and the name; every sub-kind code starts with its
// kind's code.
Rows MeatSubKinds() {
    return TextRows({{"01", "0101", "한우 거세우"},
                     {"01", "0102", "한우 암소"},
                     {"02", "0201", "육우 거세우"},
                     {"03", "0301", "돼지 일반"},
                     {"04", "0401", "수입우 냉장"},
                     {"41", "4101", "한우 거세 부분육"},
                     {"43", "4301", "돼지 부분육"}});
}

// Sex codes as the animal and meat item rows use them.
Rows Sexes() {
    return TextRows({{"1", "암"}, {"2", "수"}, {"3", "거세"}});
}

// Each row is the kind, the sub-kind, the part code and the name; names such as "등심" repeat under
// different kinds.
Rows Parts() {
    return TextRows({{"01", "0101", "010101", "등심"},
                     {"01", "0101", "010102", "안심"},
                     {"01", "0101", "010103", "채끝"},
                     {"01", "0101", "010104", "목심"},
                     {"01", "0101", "010105", "양지"},
                     {"01", "0101", "010106", "갈비"},
                     {"01", "0102", "010201", "등심"},
                     {"01", "0102", "010202", "사태"},
                     {"03", "0301", "030101", "삼겹살"},
                     {"03", "0301", "030102", "목심"},
                     {"03", "0301", "030103", "앞다리"},
                     {"03", "0301", "030104", "뒷다리"},
                     {"41", "4101", "410101", "등심"},
                     {"41", "4101", "410102", "안심"},
                     {"41", "4101", "410103", "갈비"},
                     {"43", "4301", "430101", "삼겹살"},
                     {"43", "4301", "430102", "목심"}});
}

// Each row is the traceability number, kind, sub-kind, sex, grade, processing plant,
// slaughterhouse, slaughter date, birth date and farmer. DemoCodes reads the first and seventh
// rows for its codes, so the order matters.
Rows IdNumbers(const QDate& today) {
    struct Animal {
        const char* idNo;
        const char* bigCd;
        const char* yukCd;
        const char* sexCd;
        const char* gradeCd;
        const char* slaughterhouse;
        int slaughteredDaysBack;
        int ageMonths;
        const char* farmer;
    };
    // The meat item table and the demo codes refer to these numbers, so a number changed here must
    // be changed there too.
    static const Animal animals[] = {
        {"002112345678", "01", "0101", "3", "1++", "농협 음성축산물공판장", 3, 31, "김영수"},
        {"002112345685", "01", "0101", "3", "1+", "농협 음성축산물공판장", 3, 30, "김영수"},
        {"002112345692", "01", "0101", "3", "1", "농협 부천축산물공판장", 5, 29, "이춘식"},
        {"002112345708", "01", "0101", "3", "2", "농협 부천축산물공판장", 5, 32, "이춘식"},
        {"002112345715", "01", "0102", "1", "1+", "도드람 LPC", 6, 48, "박정례"},
        {"002112345722", "01", "0102", "1", "1", "도드람 LPC", 6, 52, "박정례"},
        {"002155512340", "01", "0101", "3", "1++", "(주)협신식품", 2, 30, "최만호"},
        {"002155512357", "01", "0101", "3", "1+", "(주)협신식품", 2, 31, "최만호"},
        {"002198765437", "02", "0201", "3", "2", "농협 고령축산물공판장", 8, 22, "정해룡"},
        {"002198765444", "02", "0201", "3", "3", "농협 고령축산물공판장", 8, 23, "정해룡"},
        {"161234567890", "03", "0301", "1", "1+", "도드람 LPC", 1, 6, "한돈농장 강성민"},
        {"161234567906", "03", "0301", "2", "1", "도드람 LPC", 1, 6, "한돈농장 강성민"},
    };
    Rows rows;
    for (const Animal& a : animals) {
        // DateThisYear gives "yyyy-MM-dd" by default, and its clamp can put several animals on
        // January 1 early in the year.
        const QString slaughtered = DateThisYear(today, a.slaughteredDaysBack);
        // The birth date is the slaughter date minus the age in months, read back from the same
        // text so both dates agree.
        const QDate born =
            QDate::fromString(slaughtered, QStringLiteral("yyyy-MM-dd")).addMonths(-a.ageMonths);
        // Every row shares the same processing plant.
        rows << TextRow({a.idNo, a.bigCd, a.yukCd, a.sexCd, a.gradeCd, "(주)한마음축산 가공장",
                         a.slaughterhouse, slaughtered, born.toString(QStringLiteral("yyyy-MM-dd")),
                         a.farmer});
    }
    return rows;
}

} // namespace mvpda::server::demo
