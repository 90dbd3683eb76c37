/*
 * Brings an existing or empty database file to the table layout the program works with, one
 * repeatable step at a time. UpgradeDatabase first creates any missing base table and the lookup
 * indexes on the tables present. It then walks a fixed sequence of column additions, table drops
 * and work-table creations. Each step checks Database::TableExists or ColumnExists before it runs,
 * and the index statements carry "if not exists", so a second run on an up-to-date file changes
 * nothing. All statements go through the small helpers in the anonymous namespace, which hand them
 * to the database's insert query.
 */
#include "schema.h"

#include "database.h"

#include <QStringList>

namespace mvpda {

namespace {

// Pairs a table name with one statement. The name is what the existence check looks up, so for an
// index entry it is the table the index is built on, and the index is only created once that table
// exists.
struct TableDef {
    const char* name;
    const char* create; // or the index statement on that table
};

// Master tables and store work tables. A fresh database file gets them before the upgrade steps
// run, as a database delivered with the program would have them.
const TableDef BaseTables[] = {
    {"mm_items",
     "create table mm_items (item_cd varchar(14), item_nm varchar(50), unit_cd varchar(06), "
     "volume varchar(20), cost_pp double, sale_pp double, stock_cc double, stock_wt double, "
     "tax_fg varchar(01), jung_wt double, per_g_fg varchar(01), big_cd varchar(06), "
     "yuk_cd varchar(06), part_cd varchar(06), sex_cd varchar(06), grd_cd varchar(06), "
     "ident_fg varchar(01), ident_no varchar(20), profit_rto double, stock_fg varchar(01))"},
    {"mm_com", "create table mm_com (com_cd varchar(18), com_nm varchar(50), biz_no varchar(20), "
               "biz_tel varchar(20), ceo_nm varchar(30), ceo_tel varchar(20))"},
    {"mm_cust",
     "create table mm_cust (cust_cd varchar(18), cust_nm varchar(50), point_rto double, "
     "sale_pt double, back_pt double, give_pt double, rent_amt double, input_amt double, "
     "biz_no varchar(20), ceo_nm varchar(30), ceo_tel varchar(20), cust_tel varchar(20), "
     "visit_dt varchar(10))"},
    {"ds_id_mst",
     "create table ds_id_mst (id_no varchar(15), big_cd varchar(06), yuk_cd varchar(06), "
     "sex_cd varchar(06), grd_cd varchar(06), gagong_nm varchar(50), dochuk_nm varchar(50), "
     "dochuk_dt varchar(10), birth_dt varchar(10), sayuk_nm1 varchar(50))"},
    {"ds_part",
     "create table ds_part (big_cd varchar(06), yuk_cd varchar(06), part_cd varchar(06), "
     "part_nm varchar(50))"},
    {"ds_big", "create table ds_big (big_cd varchar(06), big_nm varchar(50))"},
    {"ds_yuk", "create table ds_yuk (big_cd varchar(06), yuk_cd varchar(06), yuk_nm varchar(50))"},
    {"ds_sex", "create table ds_sex (sex_cd varchar(06), sex_nm varchar(50))"},
    {"tt_buy",
     "create table tt_buy (buy_dt varchar(10), com_cd varchar(18), item_cd varchar(14), "
     "event_fg varchar(01), back_fg varchar(01), buy_pp double, sale_pp double, buy_cnt double, "
     "buy_amt double, tax_amt double, buy_sum_amt double, cost_pp double, profit_rto double, "
     "new_item_fg varchar(01), tax_fg varchar(01))"},
    {"tt_st",
     "create table tt_st (item_cd varchar(14), st_tm varchar(08), st_cnt double, mm_cnt double, "
     "plus_cnt double, cost_pp double, sale_pp double, sc_fg varchar(01))"},
    {"CUST_PRICE",
     "create table CUST_PRICE (col01 varchar(50), col02 varchar(50), col03 varchar(50), "
     "col04 varchar(50), col05 varchar(50), col06 varchar(50), col07 varchar(50), "
     "col08 varchar(50), col09 varchar(50), col10 varchar(50))"},
};

// Non-unique: the masters arrive from the PC as they are, duplicates included.
const TableDef LookupIndexes[] = {
    {"mm_items", "create index if not exists ix_mm_items_item_cd on mm_items (item_cd)"},
    {"mm_com", "create index if not exists ix_mm_com_com_cd on mm_com (com_cd)"},
    {"mm_cust", "create index if not exists ix_mm_cust_cust_cd on mm_cust (cust_cd)"},
    {"ds_id_mst", "create index if not exists ix_ds_id_mst_id_no on ds_id_mst (id_no)"},
    {"ds_part", "create index if not exists ix_ds_part_part_cd on ds_part (part_cd)"},
    {"ds_big", "create index if not exists ix_ds_big_big_cd on ds_big (big_cd)"},
    {"ds_yuk", "create index if not exists ix_ds_yuk_yuk_cd on ds_yuk (yuk_cd)"},
    {"ds_sex", "create index if not exists ix_ds_sex_sex_cd on ds_sex (sex_cd)"},
    {"tt_buy", "create index if not exists ix_tt_buy_key on tt_buy (buy_dt, com_cd, item_cd)"},
    {"tt_st", "create index if not exists ix_tt_st_item_cd on tt_st (item_cd)"},
};

// Work tables of meat processing. The composite primary key allows one row per date, customer and
// product number.
const char CreateCoBuyEx[] =
    "create table co_buy_ex (buy_dt varchar(10) not null, cust_cd varchar(18) not null, "
    "prod_no varchar(50) not null, id_no varchar(15), buy_tm varchar(08), sc_fg varchar(01), "
    "ice_nm varchar(04), constraint pk_co_buy_ex primary key (buy_dt, cust_cd, prod_no))";
const char CreateCoSaleEx[] =
    "create table co_sale_ex (sale_dt varchar(10) not null, cust_cd varchar(18) not null, "
    "prod_no varchar(50) not null, id_no varchar(15), sale_tm varchar(08), sc_fg varchar(01), "
    "ice_nm varchar(04), constraint pk_co_sale_ex primary key (sale_dt, cust_cd, prod_no))";
const char CreateCoStockEx[] =
    "create table co_stock_ex (stock_dt varchar(10) not null, cust_cd varchar(18) not null, "
    "prod_no varchar(50) not null, id_no varchar(15), stock_tm varchar(08), sc_fg varchar(01), "
    "ice_nm varchar(04), constraint pk_co_stock_ex primary key (stock_dt, cust_cd, prod_no))";
// Unlike the _ex tables, co_sale declares product numbers as varchar(30) rather than 50, and it
// requires the sale time as well as the key columns.
const char CreateCoSale[] =
    "create table co_sale (sale_dt varchar(10) not null, cust_cd varchar(18) not null, "
    "prod_no varchar(30) not null, sale_tm varchar(08) not null, sale_wt double, "
    "id_no varchar(15), part_cd varchar(06), dochuk_nm varchar(50), dochuk_dt varchar(10), "
    "sale_id varchar(06), big_cd varchar(06), yuk_cd varchar(06), sex_cd varchar(06), "
    "grd_cd varchar(06), sc_fg varchar(01), "
    "constraint pk_co_sale primary key (sale_dt, cust_cd, prod_no))";
// Created without changko; that column comes in through a separate alter step after creation.
const char CreateCoStock[] =
    "create table co_stock (st_dt varchar(10) not null, prod_no varchar(30) not null, "
    "st_tm varchar(08), sc_fg varchar(01), constraint pk_co_stock primary key (st_dt, prod_no))";
const char CreateDsProdTmp[] =
    "create table ds_prod_tmp (id_no varchar(15), item_cd varchar(14), doche_no varchar(06), "
    "dochuk_nm varchar(50), dochuk_dt varchar(10), ice_nm varchar(06), cust_cd varchar(18), "
    "part_cd varchar(06), sex_cd varchar(06), grd_cd varchar(06), "
    "constraint pk_ds_prod_tmp primary key (id_no))";
const char CreateMmBar[] =
    "create table mm_bar (item_cd varchar(14), ev_f_date varchar(10), ev_f_time varchar(08), "
    "ev_t_date varchar(10), ev_t_time varchar(08), ev_sale_pp double, ev_cost_pp double, "
    "ev_max_cc double, ev_now_cc double, modi_dt varchar(08), modi_cd varchar(08), "
    "constraint pk_mm_bar primary key (item_cd))";
const char CreateMmNewItems[] =
    "create table mm_new_items (item_cd varchar(14) not null, item_nm varchar(50), "
    "cost_pp double, sale_pp double, profit_rto double, com_cd varchar(06), tax_fg varchar(01), "
    "constraint pk_mm_new_items primary key (item_cd))";
const char CreateTtBarprint[] =
    "create table tt_barprint (item_cd varchar(14) not null, prn_cnt double, "
    "constraint pk_tt_barprint primary key (item_cd))";
// key_ is a double primary key, so every web-price row needs its own number; the catalogue's
// WebPrices lookup names key_ as the row number.
const char CreateTtWeb[] =
    "create table tt_web (key_ double not null, shop_cd varchar(06), shop_nm varchar(50), "
    "item_cd varchar(14), item_nm varchar(50), buy_dt varchar(10), buy_pp double, "
    "buy_cnt double, sale_pp double, tax_fg varchar(01), event_fg varchar(01), "
    "ad_si_do varchar(6), shop_size varchar(05), constraint pk_tt_web primary key (key_))";

// Every statement, whether create, alter or drop, goes through the insert query object. The result
// is not checked here, so a failed statement does not stop the remaining steps.
void exec(Database& db, const QString& sql) {
    db.ExecSql(db.QyInsert, sql);
}

// Only the absence of the table is checked. An existing table keeps its columns even when they
// differ from the create statement, which is why later columns come in through
// addColumnWhenMissing.
void createWhenMissing(Database& db, const char* table, const char* create) {
    if (!db.TableExists(QLatin1String(table)))
        exec(db, QLatin1String(create));
}

// The table name is appended to the statement unquoted; only the fixed names below are passed.
void dropWhenPresent(Database& db, const char* table) {
    if (db.TableExists(QLatin1String(table)))
        exec(db, QStringLiteral("drop table ") + QLatin1String(table));
}

// Builds, for example, "alter table tt_buy add profit_rto double" when tt_buy lacks profit_rto;
// the type text is pasted as given.
void addColumnWhenMissing(Database& db, const char* table, const char* column, const char* type) {
    if (!db.ColumnExists(QLatin1String(table), QLatin1String(column)))
        exec(db, QStringLiteral("alter table %1 add %2 %3")
                     .arg(QLatin1String(table), QLatin1String(column), QLatin1String(type)));
}

} // namespace

// The order matters: the base tables exist before their indexes, co_stock exists before its second
// changko step, and each added column follows the creation of its table.
void UpgradeDatabase(Database& db) {
    for (const TableDef& t : BaseTables)
        createWhenMissing(db, t.name, t.create);
    // Checked per table, so an index statement never runs against a table whose creation above did
    // not happen.
    for (const TableDef& index : LookupIndexes)
        if (db.TableExists(QLatin1String(index.name)))
            exec(db, QLatin1String(index.create));

    // On a file that already has co_stock, changko is added here, before the other work tables are
    // touched.
    addColumnWhenMissing(db, "co_stock", "changko", "varchar(06)");
    // Removed whenever found; none of these three is among the tables the catalogue declares.
    dropWhenPresent(db, "ds_buy_tt");
    dropWhenPresent(db, "ds_sale_tt");
    dropWhenPresent(db, "ds_prod_st");
    createWhenMissing(db, "co_buy_ex", CreateCoBuyEx);
    createWhenMissing(db, "co_sale_ex", CreateCoSaleEx);
    createWhenMissing(db, "co_stock_ex", CreateCoStockEx);
    // co_buy_ex as created above already has ice_nm, so this step only alters a table that exists
    // without that column.
    addColumnWhenMissing(db, "co_buy_ex", "ice_nm", "varchar(04)");
    createWhenMissing(db, "co_sale", CreateCoSale);
    createWhenMissing(db, "co_stock", CreateCoStock);
    // co_stock may have been created just now: without changko every carcass-stock save would
    // fail until the next start.
    addColumnWhenMissing(db, "co_stock", "changko", "varchar(06)");
    createWhenMissing(db, "ds_prod_tmp", CreateDsProdTmp);
    createWhenMissing(db, "mm_bar", CreateMmBar);
    createWhenMissing(db, "mm_new_items", CreateMmNewItems);
    createWhenMissing(db, "tt_barprint", CreateTtBarprint);
    createWhenMissing(db, "tt_web", CreateTtWeb);
    // Same pattern as ice_nm: tt_buy's base create statement includes profit_rto, so only a tt_buy
    // lacking it is altered.
    addColumnWhenMissing(db, "tt_buy", "profit_rto", "double");
}

} // namespace mvpda
