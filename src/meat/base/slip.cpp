#include "slip.h"

#include "core/money.h"
#include "core/text.h"

namespace mvpda {

namespace {

bool allDigits(QStringView text) {
    for (const QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

// The kind of a shipment slip; 0 for another firm's label. Unreadable when the kind is no digit.
int ownSlipKind(QStringView slip, SlipReading& reading) {
    if (!allDigits(slip.mid(8, 1))) {
        reading.status = SlipReading::Status::Unreadable;
        return 0;
    }
    const QString date =
        QStringLiteral("20%1-%2-%3").arg(slip.mid(2, 2), slip.mid(4, 2), slip.mid(6, 2));
    const int kind = slip[8].digitValue();
    if (!IsValidDate(date) || (kind != 2 && kind != 4))
        return 0;
    return kind;
}

} // namespace

SlipReading ReadSlip(const QString& scan, SlipCheck check) {
    SlipReading reading;
    if (scan.size() != SlipLength)
        return reading;
    const QStringView slip(scan);
    if (check == SlipCheck::OwnSlipsOnly) {
        reading.kind = ownSlipKind(slip, reading);
        if (reading.kind == 0)
            return reading;
    } else {
        reading.kind = slip[8] == QLatin1Char('2') ? 2 : 4;
    }
    if (!allDigits(slip.mid(14, 6)) || !allDigits(slip.mid(20, 4))) {
        reading.status = SlipReading::Status::Unreadable;
        return reading;
    }
    const QString code = slip.mid(8, 6).toString();
    if (reading.kind == 2) {
        reading.itemCd = code;
    } else {
        reading.partCd = code;
        reading.bigCd = code.left(2);
        reading.yukCd = code.left(4);
    }
    // Grams to kilograms in two decimals: a gram is 10 in the raw scale of 10,000.
    reading.weightKg = RoundTo2(Fixed::fromRaw(slip.mid(14, 6).toLongLong() * 10));
    reading.status = SlipReading::Status::Decoded;
    return reading;
}

} // namespace mvpda
