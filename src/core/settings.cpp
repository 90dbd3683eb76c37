/*
 * Loads the COMMON section of an ini file into a SettingsRecord. Each member's own initializer
 * serves as the value for a missing key, and three lambdas turn a raw read into text, a whole
 * number or an on/off flag.
 */
#include "settings.h"

#include "ini.h"
#include "text.h"

namespace mvpda {

using namespace Qt::StringLiterals;

SettingsRecord ReadSettings(const QString& file) {
    SettingsRecord s;
    // A missing key with an empty default is read as the empty text, never as a null string:
    // statements bind a null string as NULL, which the work tables refuse for their keys.
    const auto text = [&](const char* key, const QString& fallback) {
        const QString value = IniRead(file, CommonSection, QLatin1String(key), fallback);
        return value.isNull() ? QString(u""_s) : value;
    };
    // A missing or non-numeric value reads as 0, because toInt returns 0 when conversion fails.
    const auto number = [&](const char* key) { return text(key, QStringLiteral("0")).toInt(); };
    // The default goes in as "1" or "0", and only an exact "1" reads back as true, so "true",
    // "yes" or "01" in the file turn a flag off. Example: with mart_fg missing, the fallback is
    // "1", which gives true.
    const auto flag = [&](const char* key, bool fallback) {
        return FlagToBool(text(key, BoolToFlag(fallback)));
    };
    s.shop_cd = text("shop_cd", s.shop_cd);
    s.srv_ip = text("srv_ip", s.srv_ip);
    s.srv_port = text("srv_port", s.srv_port);
    s.pos_no = text("pos_no", s.pos_no);
    s.db_get_dt = text("db_get_dt", s.db_get_dt);
    s.ice_nm = text("ice_nm", s.ice_nm);
    s.cust_cd = text("cust_cd", s.cust_cd);
    s.cust_nm = text("cust_nm", s.cust_nm);
    s.com_cd = text("com_cd", s.com_cd);
    s.com_nm = text("com_nm", s.com_nm);
    s.update_url = text("update_url", s.update_url);
    s.web_area = number("web_area");
    s.web_size = number("web_size");
    s.web_host = text("web_host", s.web_host);
    s.ex_bar_fg = flag("ex_bar_fg", s.ex_bar_fg);
    s.mart_fg = flag("mart_fg", s.mart_fg);
    s.get_mm_item = flag("get_mm_item", s.get_mm_item);
    s.get_id_msg = flag("get_id_msg", s.get_id_msg);
    s.get_mm_com = flag("get_mm_com", s.get_mm_com);
    s.get_mm_cust = flag("get_mm_cust", s.get_mm_cust);
    s.get_part_cd = flag("get_part_cd", s.get_part_cd);
    s.sale_server_chk = flag("sale_server_chk", s.sale_server_chk);
    s.stock_auto_save = flag("stock_auto_save", s.stock_auto_save);
    s.stock_changko = text("stock_changko", s.stock_changko);
    return s;
}

} // namespace mvpda
