#pragma once

#include "server/data/webprices.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace mvpda::server {

// The web price service's side of a price question.
//
// The server asks GET <base>/prices?item=<barcode>[&size=<range>][&area=<region>] (UTF-8,
// percent-encoded; a size or region asked for "all" is left out; a query the base address has
// comes first) and expects status 200 with a
// JSON object {"prices": [record, ...]}; the records are those of the "x66" row, each an object
// with every one of these members (others are ignored):
//   shop_cd    string, 1 to 20 characters     shop_nm    string, up to 50 characters
//   item_cd    string, the barcode asked for  item_nm    string, up to 50 characters
//   buy_dt     string "yyyy-MM-dd"            buy_cnt    whole number, 0 to 1e9
//   buy_pp     whole number, 0 to 1e12        sale_pp    whole number, 0 to 1e12
//   tax_fg     "0" or "1"                     event_fg   "0" or "1"
//   ad_si_do   string, 1 to 20 characters, the region asked for when one was
//   shop_size  string "<digits>-<digits>", the range asked for when one was
// No text may hold control characters. An answer that breaks any of this is refused whole.

inline constexpr qsizetype MaxServicePrices = 500;

QUrl ServicePricesUrl(const QUrl& base, const WebPriceQuery& query);

struct ServicePrices {
    std::optional<QList<QStringList>> rows; // the "x66" rows; no value when the body is refused
    QString problem;                        // why it was refused
};

ServicePrices ReadServicePrices(const QByteArray& body, const WebPriceQuery& query);

} // namespace mvpda::server
