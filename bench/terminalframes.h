#pragma once

#include "link/base/catalogue.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// What the simulated terminals of the load benchmarks send: upload frames and their rows.
namespace mvpda::bench {

QByteArray Latin(QLatin1StringView text);
// STX, the code, SOH: how a frame of that code begins.
QByteArray FrameHead(const QString& code);

// The frames of one upload as the terminal sends them: the count, the rows, the end.
QByteArray UploadFrames(const catalogue::Upload& kind, const QList<QStringList>& rows);

// Purchases `first` to `first + count` of terminal `index`: item codes of its own, since every
// terminal here comes from the same address, which keys purchases.
QList<QStringList> PurchaseRows(int index, int first, int count);
// Slip shipments `first` to `first + count` of terminal `index`; they carry its number (index + 1),
// which keys them.
QList<QStringList> ShipmentRows(int index, int first, int count);

const catalogue::Upload& UploadOf(const QString& table);

} // namespace mvpda::bench
