/*
 * Builds slip-shipment rows that are fixed except for the slip number, and streams a range of them
 * to a terminal as upload row frames.
 */
#include "slipshipmentupload.h"

using namespace Qt::StringLiterals;

QStringList SlipShipment(int slip) {
    return {u"0021"_s,     u"2026-03-02"_s,
            u"200101"_s,   u"PR2603%1"_s.arg(slip, 18, 10, QChar(u'0')),
            u"10:15:00"_s, u"12.34"_s,
            u""_s,         u"010101"_s,
            u""_s,         u""_s,
            u"01"_s,       u"0101"_s,
            u""_s,         u""_s};
}

void SendSlipShipments(TerminalClient& terminal, int first, int last) {
    for (int slip = first; slip < last; ++slip)
        terminal.sendRow(SlipUploadRow, SlipShipment(slip));
}
