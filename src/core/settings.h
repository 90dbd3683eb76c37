#pragma once

#include <QString>

namespace mvpda {

// One field per key of section "COMMON" of mvPda.ini; filled only by LoadSettings.
struct SettingsRecord {
    QString shop_cd = QStringLiteral("0001");
    QString srv_ip = QStringLiteral("127.0.0.1");
    QString srv_port = QStringLiteral("9801");
    QString pos_no = QStringLiteral("0021");
    QString db_get_dt;
    QString ice_nm = QStringLiteral("r_cod");
    QString cust_cd;
    QString cust_nm;
    QString com_cd;
    QString com_nm;
    QString update_url; // the program's update page; empty: the one the PC server serves
    int web_area = 0;
    int web_size = 0;
    // Who answers the web price lookup, as its status line names it.
    QString web_host = QStringLiteral("웹");
    bool ex_bar_fg = false;
    bool mart_fg = true;
    bool get_mm_item = true;
    bool get_id_msg = true;
    bool get_mm_com = true;
    bool get_mm_cust = true;
    bool get_part_cd = true;
    bool sale_server_chk = false;
    bool stock_auto_save = true;
    QString stock_changko = QStringLiteral("1");
};

inline const QString CommonSection = QStringLiteral("COMMON");

// Reads every key in the order of the file's documentation, with its default when missing. A
// text setting is never a null string, also when it is missing or empty.
SettingsRecord ReadSettings(const QString& nativeFile);

} // namespace mvpda
