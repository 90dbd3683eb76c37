#pragma once

#include "server/serverfixture.h"

#include <QString>
#include <QStringList>

// A terminal's upload of slip shipments: acknowledged once stored, keyed by terminal and slip.
inline const QString SlipUploadStart = QStringLiteral("cx02");
inline const QString SlipUploadRow = QStringLiteral("cx04");
inline const QString SlipUploadEnd = QStringLiteral("cx03");
// More than a batch: the rows reach the server's stage before the end frame.
inline constexpr int SlipUploadRows = 1200;

// The shipment of the production slip numbered SLIP.
QStringList SlipShipment(int slip);
// Sends the shipments of the slips numbered FIRST up to LAST, LAST not included.
void SendSlipShipments(TerminalClient& terminal, int first, int last);
