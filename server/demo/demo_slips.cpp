#include "demodata.h"
#include "demorows.h"

namespace mvpda::server {

namespace {

// A production slip: two letters, the production date yymmdd, a six-digit code whose first
// digit is its kind (2 an item code, 4 a standard part code), the weight in grams and a
// four-digit box serial.
QString slipNumber(const QString& date, const char* code, const char* grams, const char* serial) {
    return QStringLiteral("PR") + date + QLatin1String(code) + QLatin1String(grams) +
           QLatin1String(serial);
}

struct KnownSlip {
    int daysBack;
    const char* code;
    const char* grams;
    const char* serial;
    const char* boxes;
    const char* itemNm;
    const char* idNo;
};

const KnownSlip KnownSlips[] = {
    {0, "210001", "012340", "0001", "1", "한우 1++ 등심 (구이용)", "002112345678"},
    {1, "210002", "008750", "0002", "2", "한우 1+ 안심 (스테이크용)", "002112345685"},
    {2, "220001", "015200", "0003", "3", "한돈 삼겹살 (구이용)", "161234567890"},
    {0, "410101", "011480", "0004", "1", "한우 거세 등심 (부분육)", "002155512340"},
    {1, "410103", "016920", "0005", "4", "한우 거세 갈비 (부분육)", "002155512357"},
    {2, "430101", "020450", "0006", "2", "돼지 삼겹살 (부분육)", "161234567906"},
};

QString yymmdd(const QDate& today, int daysBack) {
    return demo::DateThisYear(today, daysBack, QStringLiteral("yyMMdd"));
}

} // namespace

QList<DemoSlip> DemoSlips(const QDate& today) {
    QList<DemoSlip> slips;
    for (const KnownSlip& s : KnownSlips)
        slips << DemoSlip{slipNumber(yymmdd(today, s.daysBack), s.code, s.grams, s.serial), true,
                          true};
    // Decodes on the terminal, but the plant never printed it.
    slips << DemoSlip{slipNumber(yymmdd(today, 0), "210003", "009870", "0007"), true, false};
    // Another firm's labels of the same length: a date before 2013, and kind 3.
    slips << DemoSlip{slipNumber(QStringLiteral("120315"), "210001", "012340", "0008"), false,
                      false};
    slips << DemoSlip{slipNumber(yymmdd(today, 0), "310001", "010000", "0009"), false, false};
    return slips;
}

demo::Rows demo::ProductionSlips(const QDate& today) {
    Rows rows;
    for (const KnownSlip& s : KnownSlips)
        rows << TextRow({slipNumber(yymmdd(today, s.daysBack), s.code, s.grams, s.serial), s.boxes,
                         s.code, s.itemNm, s.idNo});
    return rows;
}

} // namespace mvpda::server
