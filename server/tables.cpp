/*
 * Holds the column lists of the server's data tables and the field lists of the single-request
 * answers, and derives each column's SQL type from its name. DataTables() builds its list once and
 * returns a reference to that same list on every call; DataTableColumns() searches it by name, and
 * ColumnType() works on any column name alone, without the tables.
 */
#include "tables.h"

namespace mvpda::server {

// In frame order; the item master table puts stock_fg after these, so the frame fields stay its
// leading columns.
const QStringList ItemFields = {"item_cd",  "item_nm",  "unit_cd",  "volume",    "cost_pp",
                                "sale_pp",  "stock_cc", "stock_wt", "tax_fg",    "jung_wt",
                                "per_g_fg", "big_cd",   "yuk_cd",   "part_cd",   "sex_cd",
                                "grd_cd",   "ident_fg", "ident_no", "profit_rto"};

const QStringList PromotionFields = {"item_cd",   "ev_f_date",  "ev_f_time", "ev_t_date",
                                     "ev_t_time", "ev_sale_pp", "ev_cost_pp"};

const QStringList SlipAnswerFields = {"box_cnt", "item_cd", "item_nm", "id_no"};

const QStringList WebPriceFields = {"shop_cd", "shop_nm",  "item_cd",  "item_nm",
                                    "buy_dt",  "buy_pp",   "buy_cnt",  "sale_pp",
                                    "tax_fg",  "event_fg", "ad_si_do", "shop_size"};

const QList<TableSpec>& DataTables() {
    // A function-local static: built on the first call, and the returned reference stays valid for
    // the rest of the program. Each entry is name, columns, key and look-up columns; the web price
    // table is the only one with no primary key, and it has a look-up index on item_cd instead.
    static const QList<TableSpec> tables = {
        {table::Items, ItemFields + QStringList{"stock_fg"}, {"item_cd"}, {}},
        {table::Promotions, PromotionFields, {"item_cd"}, {}},
        {table::ProductionSlips, QStringList{"prod_no"} + SlipAnswerFields, {"prod_no"}, {}},
        {table::WebPrices, WebPriceFields, {}, {"item_cd"}},
        {table::IdMaster,
         {"id_no", "big_cd", "yuk_cd", "sex_cd", "grd_cd", "gagong_nm", "dochuk_nm", "dochuk_dt",
          "birth_dt", "sayuk_nm1"},
         {"id_no"},
         {}},
        {table::MeatKinds, {"big_cd", "big_nm"}, {"big_cd"}, {}},
        {table::MeatSubKinds, {"big_cd", "yuk_cd", "yuk_nm"}, {"yuk_cd"}, {}},
        {table::Sexes, {"sex_cd", "sex_nm"}, {"sex_cd"}, {}},
        {table::Parts, {"big_cd", "yuk_cd", "part_cd", "part_nm"}, {"part_cd"}, {}},
        {table::Vendors,
         {"com_cd", "com_nm", "biz_no", "biz_tel", "ceo_nm", "ceo_tel"},
         {"com_cd"},
         {}},
        {table::Members,
         {"cust_cd", "cust_nm", "point_rto", "sale_pt", "back_pt", "give_pt", "rent_amt",
          "input_amt", "biz_no", "ceo_nm", "ceo_tel", "cust_tel", "visit_dt"},
         {"cust_cd"},
         {}},
    };
    return tables;
}

QStringList DataTableColumns(const QString& name) {
    // Linear search; the first table with the name wins.
    for (const TableSpec& spec : DataTables())
        if (spec.name == name)
            return spec.columns;
    // An unknown name gives an empty list, not an error.
    return {};
}

QString ColumnType(const QString& column) {
    // Matched at the end of the name only: "buy_cnt" and "profit_rto" are double, while "cnt_cd"
    // and "stock_fg" are text.
    static const QStringList numberSuffixes = {"_pp", "_cc", "_cnt", "_amt", "_wt", "_pt", "_rto"};
    for (const QString& suffix : numberSuffixes)
        if (column.endsWith(suffix))
            return QStringLiteral("double");
    return QStringLiteral("text");
}

} // namespace mvpda::server
