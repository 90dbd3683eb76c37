#include "demodata.h"
#include "demorows.h"

using namespace Qt::StringLiterals;

namespace mvpda::server {

namespace {

const QString Shipment = u"출고업무(외부바코드)"_s;
const QString Purchase = u"매입업무(육가공)"_s;
const QString ExternalStock = u"재고업무(외부바코드)"_s;
const QString CarcassStock = u"재고업무(육가공)"_s;

QString screens(std::initializer_list<QString> titles) {
    return QStringList(titles).join(u", "_s);
}

// Another firm's product as a GTIN-14: a 13-digit EAN code led by a zero keeps its check digit.
QString gtin(const QString& twelveDigits) {
    return u"0"_s + demo::Ean13(twelveDigits);
}

} // namespace

QString DemoCodeKindText(DemoCode::Kind kind) {
    switch (kind) {
    case DemoCode::Kind::TraceabilityNo:
        return u"traceability number, 12 digits"_s;
    case DemoCode::Kind::LotNo:
        return u"lot number, 15 characters"_s;
    case DemoCode::Kind::LongBarcode:
        return u"product barcode, 17 or more characters"_s;
    case DemoCode::Kind::StockBarcode:
        return u"product barcode, 15 or 16 characters"_s;
    case DemoCode::Kind::ProductionLabel:
        return u"production label, 24 characters"_s;
    case DemoCode::Kind::Gs1Label:
        return u"GS1-128 label"_s;
    }
    return {};
}

QList<DemoCode> DemoCodes(const QDate& today) {
    using Kind = DemoCode::Kind;
    const demo::Rows animals = demo::IdNumbers(today);
    const QString firstIdNo = animals.at(0).at(0);
    const QString otherIdNo = animals.at(6).at(0);
    const QString packed = demo::DateThisYear(today, 1, u"yyMMdd"_s);
    const QString produced = demo::DateThisYear(today, 3, u"yyMMdd"_s);

    QList<DemoCode> codes;
    const QString everyExternal = screens({Shipment, Purchase, ExternalStock});
    codes << DemoCode{Kind::TraceabilityNo, everyExternal, firstIdNo}
          << DemoCode{Kind::TraceabilityNo, everyExternal, otherIdNo};
    // On the stock screen a code of 15 characters is a product barcode, not a lot.
    codes << DemoCode{Kind::LotNo, screens({Shipment, Purchase}),
                      u"L0"_s + demo::DateThisYear(today, 2, u"yyMMdd"_s) + u"0010001"_s};
    codes << DemoCode{Kind::LongBarcode, screens({Shipment, Purchase}), u"880123490001012340"_s}
          << DemoCode{Kind::LongBarcode, screens({Shipment, Purchase}), u"HMC2612150101012340"_s};
    codes << DemoCode{Kind::StockBarcode, ExternalStock, u"880123490002"_s + u"008"_s}
          << DemoCode{Kind::StockBarcode, ExternalStock, u"880123490003"_s + u"0152"_s};
    bool itemSlip = false;
    bool partSlip = false;
    for (const DemoSlip& slip : DemoSlips(today)) {
        if (!slip.decodes || !slip.known)
            continue;
        const QChar kind = slip.number.at(8);
        bool& listed = kind == u'2' ? itemSlip : partSlip;
        if (listed)
            continue;
        listed = true;
        codes << DemoCode{Kind::ProductionLabel, CarcassStock, slip.number};
    }
    // Typed on a keyboard there is no GS to end a variable field, so the traceability number
    // (AI 251) comes last and the labels carry no lot.
    codes << DemoCode{Kind::Gs1Label, everyExternal,
                      u"]C101"_s + gtin(u"880123490001"_s) + u"3102001234"_s + u"13"_s + packed +
                          u"251"_s + firstIdNo};
    codes << DemoCode{Kind::Gs1Label, everyExternal,
                      u"01"_s + gtin(u"880123490002"_s) + u"3102008750"_s + u"11"_s + produced +
                          u"251"_s + otherIdNo};
    return codes;
}

} // namespace mvpda::server
