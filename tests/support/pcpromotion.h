#pragma once

#include "link/base/cp949.h"

#include <QByteArray>
#include <QStringList>

// The PC's answer to a promotion request ("x57"), in the PC's code page: item_cd, ev_f_date,
// ev_f_time, ev_t_date, ev_t_time, ev_sale_pp, ev_cost_pp.
inline QByteArray PcPromotionAnswer(const QString& code, const QString& from, const QString& to,
                                    const QString& sale, const QString& cost) {
    const QStringList fields = {code, from, QStringLiteral("01:00"), to, QStringLiteral("23:59"),
                                sale, cost};
    return "\x02x57\x01" + mvpda::ToCp949(fields.join(u'\x04')) + "\x04\x03";
}
