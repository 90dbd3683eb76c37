/*
 * Describes every table of the terminal's database and every exchange with the PC that fills or
 * empties it: master downloads, single-row replies, work uploads and the web price lookup. Each
 * kind is a constant array of entries written as comma-separated text. On its first call, each
 * accessor (Tables, Downloads, Replies, Uploads, WebPrices) turns its array into a static list and
 * returns that same list afterwards. Entries that leave fields or keys unspecified take them from
 * the table list through TableNamed, so that list is built first, on demand. Lookups returning
 * references end the program on an unknown name; the two returning pointers give null instead.
 */
#include "catalogue.h"

#include "codes.h"

#include <QtGlobal>

namespace mvpda::catalogue {

namespace {

using namespace Qt::StringLiterals;
namespace in = codes::to_pc;
namespace out = codes::from_pc;

// "name type [not null], ..." as a create statement declares the columns.
QList<Column> columnsOf(QLatin1StringView declarations) {
    QList<Column> columns;
    if (declarations.isEmpty())
        return columns;
    // Splitting at every comma means a type may not itself contain a comma. Each declaration also
    // needs at least a name and a type, since words 0 and 1 are read unchecked.
    for (const QString& declaration : QString(declarations).split(u',')) {
        // Example: "item_cd varchar(14) not null" splits into four words and becomes a not-null
        // column item_cd of type varchar(14), while "cost_pp double" gives two words and a
        // nullable column.
        const QStringList words = declaration.simplified().split(u' ');
        // "not null" counts only as the last two words of a declaration with at least four words.
        const bool notNull = words.size() >= 4 && words.at(words.size() - 2) == "not"_L1 &&
                             words.last() == "null"_L1;
        columns << Column{words.at(0), words.at(1), notNull};
    }
    return columns;
}

// Turns "buy_dt, com_cd, item_cd" into three trimmed names; an empty list gives no names.
QStringList namesOf(QLatin1StringView list) {
    QStringList names;
    if (list.isEmpty())
        return names;
    for (const QString& name : QString(list).split(u','))
        names << name.trimmed();
    return names;
}

// The fields listed, or every column of the table but `leftOut`.
QStringList fieldsOf(QLatin1StringView listed, QLatin1StringView table, QLatin1StringView leftOut) {
    // A listed set wins and the table is not consulted. This lets an entry without a table, such
    // as the production slip reply, still give its fields.
    if (!listed.isEmpty())
        return namesOf(listed);
    // For the item master download, this yields the 20 columns of mm_items, counting any added
    // later; removing stock_fg leaves 19.
    QStringList fields = TableNamed(table).columnNames();
    fields.removeAll(QString(leftOut));
    return fields;
}

// One table as written in the array; Tables() parses its texts into a Table.
struct TableEntry {
    QLatin1StringView name;
    // Comma-separated declarations in create-statement form, parsed by columnsOf.
    QLatin1StringView columns;
    KeyUse keyUse;
    // Comma-separated key column names, parsed by namesOf.
    QLatin1StringView key;
    // Declarations that follow the columns. allColumns and columnNames include them, so field
    // lists derived from the table cover them too.
    QLatin1StringView addedLater = {};
    // Column name passed on to the Table; mm_bar names its added unsent_fg column here.
    QLatin1StringView unsentMarker = {};
};

// Every table of the terminal's database. The declared types are those of the handheld's
// files; the create statements derived from them must not change.
const TableEntry TableEntries[] = {
    // Masters from the PC.
    {"mm_items"_L1,
     "item_cd varchar(14), item_nm varchar(50), unit_cd varchar(06), volume varchar(20), "
     "cost_pp double, sale_pp double, stock_cc double, stock_wt double, tax_fg varchar(01), "
     "jung_wt double, per_g_fg varchar(01), big_cd varchar(06), yuk_cd varchar(06), "
     "part_cd varchar(06), sex_cd varchar(06), grd_cd varchar(06), ident_fg varchar(01), "
     "ident_no varchar(20), profit_rto double, stock_fg varchar(01)"_L1,
     KeyUse::MasterCode, "item_cd"_L1},
    {"mm_com"_L1,
     "com_cd varchar(18), com_nm varchar(50), biz_no varchar(20), biz_tel varchar(20), "
     "ceo_nm varchar(30), ceo_tel varchar(20)"_L1,
     KeyUse::MasterCode, "com_cd"_L1},
    {"mm_cust"_L1,
     "cust_cd varchar(18), cust_nm varchar(50), point_rto double, sale_pt double, "
     "back_pt double, give_pt double, rent_amt double, input_amt double, biz_no varchar(20), "
     "ceo_nm varchar(30), ceo_tel varchar(20), cust_tel varchar(20), visit_dt varchar(10)"_L1,
     KeyUse::MasterCode, "cust_cd"_L1},
    {"ds_id_mst"_L1,
     "id_no varchar(15), big_cd varchar(06), yuk_cd varchar(06), sex_cd varchar(06), "
     "grd_cd varchar(06), gagong_nm varchar(50), dochuk_nm varchar(50), dochuk_dt varchar(10), "
     "birth_dt varchar(10), sayuk_nm1 varchar(50)"_L1,
     KeyUse::MasterCode, "id_no"_L1},
    {"ds_part"_L1,
     "big_cd varchar(06), yuk_cd varchar(06), part_cd varchar(06), part_nm varchar(50)"_L1,
     KeyUse::MasterCode, "part_cd"_L1},
    {"ds_big"_L1, "big_cd varchar(06), big_nm varchar(50)"_L1, KeyUse::MasterCode, "big_cd"_L1},
    {"ds_yuk"_L1, "big_cd varchar(06), yuk_cd varchar(06), yuk_nm varchar(50)"_L1,
     KeyUse::MasterCode, "yuk_cd"_L1},
    {"ds_sex"_L1, "sex_cd varchar(06), sex_nm varchar(50)"_L1, KeyUse::MasterCode, "sex_cd"_L1},
    // The terminal has no use for customer prices; it keeps them as they come.
    {"CUST_PRICE"_L1,
     "col01 varchar(50), col02 varchar(50), col03 varchar(50), col04 varchar(50), "
     "col05 varchar(50), col06 varchar(50), col07 varchar(50), col08 varchar(50), "
     "col09 varchar(50), col10 varchar(50)"_L1,
     KeyUse::None,
     {}},
    // Store work.
    {"tt_buy"_L1,
     "buy_dt varchar(10), com_cd varchar(18), item_cd varchar(14), event_fg varchar(01), "
     "back_fg varchar(01), buy_pp double, sale_pp double, buy_cnt double, buy_amt double, "
     "tax_amt double, buy_sum_amt double, cost_pp double, profit_rto double, "
     "new_item_fg varchar(01), tax_fg varchar(01)"_L1,
     KeyUse::Lookup, "buy_dt, com_cd, item_cd"_L1},
    {"tt_st"_L1,
     "item_cd varchar(14), st_tm varchar(08), st_cnt double, mm_cnt double, plus_cnt double, "
     "cost_pp double, sale_pp double, sc_fg varchar(01)"_L1,
     KeyUse::Lookup, "item_cd"_L1},
    {"mm_bar"_L1,
     "item_cd varchar(14), ev_f_date varchar(10), ev_f_time varchar(08), ev_t_date varchar(10), "
     "ev_t_time varchar(08), ev_sale_pp double, ev_cost_pp double, ev_max_cc double, "
     "ev_now_cc double, modi_dt varchar(08), modi_cd varchar(08)"_L1,
     KeyUse::Primary, "item_cd"_L1, "unsent_fg varchar(01)"_L1, "unsent_fg"_L1},
    {"mm_new_items"_L1,
     "item_cd varchar(14) not null, item_nm varchar(50), cost_pp double, sale_pp double, "
     "profit_rto double, com_cd varchar(06), tax_fg varchar(01)"_L1,
     KeyUse::Primary, "item_cd"_L1},
    {"tt_barprint"_L1, "item_cd varchar(14) not null, prn_cnt double"_L1, KeyUse::Primary,
     "item_cd"_L1},
    {"tt_web"_L1,
     "key_ double not null, shop_cd varchar(06), shop_nm varchar(50), item_cd varchar(14), "
     "item_nm varchar(50), buy_dt varchar(10), buy_pp double, buy_cnt double, sale_pp double, "
     "tax_fg varchar(01), event_fg varchar(01), ad_si_do varchar(6), shop_size varchar(05)"_L1,
     KeyUse::Primary, "key_"_L1},
    // Meat-processing work.
    {"co_buy_ex"_L1,
     "buy_dt varchar(10) not null, cust_cd varchar(18) not null, prod_no varchar(50) not null, "
     "id_no varchar(15), buy_tm varchar(08), sc_fg varchar(01), ice_nm varchar(04)"_L1,
     KeyUse::Primary, "buy_dt, cust_cd, prod_no"_L1},
    {"co_sale_ex"_L1,
     "sale_dt varchar(10) not null, cust_cd varchar(18) not null, prod_no varchar(50) not null, "
     "id_no varchar(15), sale_tm varchar(08), sc_fg varchar(01), ice_nm varchar(04)"_L1,
     KeyUse::Primary, "sale_dt, cust_cd, prod_no"_L1},
    {"co_stock_ex"_L1,
     "stock_dt varchar(10) not null, cust_cd varchar(18) not null, prod_no varchar(50) not null, "
     "id_no varchar(15), stock_tm varchar(08), sc_fg varchar(01), ice_nm varchar(04)"_L1,
     KeyUse::Primary, "stock_dt, cust_cd, prod_no"_L1},
    {"co_sale"_L1,
     "sale_dt varchar(10) not null, cust_cd varchar(18) not null, prod_no varchar(30) not null, "
     "sale_tm varchar(08) not null, sale_wt double, id_no varchar(15), part_cd varchar(06), "
     "dochuk_nm varchar(50), dochuk_dt varchar(10), sale_id varchar(06), big_cd varchar(06), "
     "yuk_cd varchar(06), sex_cd varchar(06), grd_cd varchar(06), sc_fg varchar(01)"_L1,
     KeyUse::Primary, "sale_dt, cust_cd, prod_no"_L1},
    {"co_stock"_L1,
     "st_dt varchar(10) not null, prod_no varchar(30) not null, st_tm varchar(08), "
     "sc_fg varchar(01)"_L1,
     KeyUse::Primary, "st_dt, prod_no"_L1, "changko varchar(06)"_L1},
    {"ds_prod_tmp"_L1,
     "id_no varchar(15), item_cd varchar(14), doche_no varchar(06), dochuk_nm varchar(50), "
     "dochuk_dt varchar(10), ice_nm varchar(06), cust_cd varchar(18), part_cd varchar(06), "
     "sex_cd varchar(06), grd_cd varchar(06)"_L1,
     KeyUse::Primary, "id_no"_L1},
};

// One master download: the request code that asks the PC, the codes that open, carry and close the
// rows, and the table and fields the rows go into.
struct DownloadEntry {
    QLatin1StringView name;
    const char* title = ""; // UTF-8; empty: not shown
    // Left empty where the PC sends without being asked; DownloadRequested never matches such an
    // entry.
    QLatin1StringView request = {};
    QLatin1StringView start;
    QLatin1StringView row;
    QLatin1StringView end;
    bool counted = false;
    QLatin1StringView table;
    // Empty: every column of the table but `leftOut`.
    QLatin1StringView fields = {};
    QLatin1StringView leftOut = {};
};

// In the order the download screen asks for them.
const DownloadEntry DownloadEntries[] = {
    {.name = "item master"_L1,
     .title = "상품마스타",
     .request = in::DownloadItems,
     .start = out::ItemsStart,
     .row = out::ItemRow,
     .end = out::ItemsEnd,
     .counted = true,
     .table = "mm_items"_L1,
     .leftOut = "stock_fg"_L1},
    {.name = "traceability numbers"_L1,
     .title = "개체마스타",
     .request = in::DownloadIdMaster,
     .start = out::IdMasterStart,
     .row = out::IdMasterRow,
     .end = out::IdMasterEnd,
     .counted = true,
     .table = "ds_id_mst"_L1},
    {.name = "meat kinds"_L1,
     .request = in::DownloadMeatKinds,
     .start = out::MeatKindsStart,
     .row = out::MeatKindRow,
     .end = out::MeatKindsEnd,
     .table = "ds_big"_L1},
    {.name = "meat sub-kinds"_L1,
     .request = in::DownloadMeatSubKinds,
     .start = out::MeatSubKindsStart,
     .row = out::MeatSubKindRow,
     .end = out::MeatSubKindsEnd,
     .table = "ds_yuk"_L1},
    {.name = "sexes"_L1,
     .request = in::DownloadSexes,
     .start = out::SexesStart,
     .row = out::SexRow,
     .end = out::SexesEnd,
     .table = "ds_sex"_L1},
    {.name = "standard parts"_L1,
     .title = "표준부위",
     .request = in::DownloadParts,
     .start = out::PartsStart,
     .row = out::PartRow,
     .end = out::PartsEnd,
     .counted = true,
     .table = "ds_part"_L1},
    {.name = "vendors"_L1,
     .title = "거래처 마스타",
     .request = in::DownloadVendors,
     .start = out::VendorsStart,
     .row = out::VendorRow,
     .end = out::VendorsEnd,
     .counted = true,
     .table = "mm_com"_L1},
    {.name = "members"_L1,
     .title = "회원마스타",
     .request = in::DownloadMembers,
     .start = out::MembersStart,
     .row = out::MemberRow,
     .end = out::MembersEnd,
     .counted = true,
     .table = "mm_cust"_L1},
    // The PC sends customer prices unasked; the terminal keeps them as they come.
    {.name = "customer prices"_L1,
     .start = out::CustPricesStart,
     .row = out::CustPriceRow,
     .end = out::CustPricesEnd,
     .table = "CUST_PRICE"_L1},
};

// One single-row exchange: a request code, the answer code that carries the row, the key the row
// is looked up by, and the fields of that row.
struct ReplyEntry {
    QLatin1StringView name;
    // Empty for production data, which only ReplyAnswering can find, since ReplyTo looks entries
    // up by request.
    QLatin1StringView request = {};
    QLatin1StringView answer;
    QLatin1StringView key;
    // Empty: every column of the table but `leftOut`.
    QLatin1StringView fields = {};
    // Empty for the production slip; its fields are listed, so fieldsOf never needs the table.
    QLatin1StringView table = {};
    bool replacesTable = false;
    QLatin1StringView serverTable = {};
    QLatin1StringView leftOut = {};
};

const ReplyEntry ReplyEntries[] = {
    // The rows of the item master download.
    {.name = "item"_L1,
     .request = in::ItemRequest,
     .answer = out::Item,
     .key = "item_cd"_L1,
     .table = "mm_items"_L1,
     .serverTable = "mm_items"_L1,
     .leftOut = "stock_fg"_L1},
    {.name = "promotion"_L1,
     .request = in::PromotionRequest,
     .answer = out::Promotion,
     .key = "item_cd"_L1,
     .fields = "item_cd, ev_f_date, ev_f_time, ev_t_date, ev_t_time, ev_sale_pp, ev_cost_pp"_L1,
     .table = "mm_bar"_L1,
     .serverTable = "mm_bar"_L1},
    // The first field is the number of boxes on the slip; 0 tells the slip is not known.
    {.name = "production slip"_L1,
     .request = in::SlipCheck,
     .answer = out::SlipAnswer,
     .key = "prod_no"_L1,
     .fields = "box_cnt, item_cd, item_nm, id_no"_L1,
     .serverTable = "ds_prod_slip"_L1},
    {.name = "production data"_L1,
     .answer = out::ProductionData,
     .key = "id_no"_L1,
     .fields = "id_no, dochuk_nm, dochuk_dt, ice_nm, cust_cd, sex_cd, grd_cd"_L1,
     .table = "ds_prod_tmp"_L1,
     .replacesTable = true},
};

// One upload of a work table to the PC: codes for start, each row and end, the fields of a row,
// and how the PC's acknowledgement is recognised.
struct UploadEntry {
    QLatin1StringView name;
    const char* title; // UTF-8
    QLatin1StringView start;
    QLatin1StringView row;
    QLatin1StringView end;
    QLatin1StringView table;
    QLatin1StringView fields;
    // Appended after fields in each row; see rowFields.
    QLatin1StringView trailingFields = {};
    // Puts TerminalColumn before the fields of each row.
    bool terminalFirst = false;
    QLatin1StringView ack = {};
    // acks() lists the acknowledgement codes only when this is set; new items has an ack code but
    // leaves this unset.
    bool ackAwaited = false;
    // End data the PC may send back instead of ack; ackFor returns it when the given end data
    // matches it.
    QLatin1StringView echoedEndData = {};
    // Empty: the key of the table.
    QLatin1StringView key = {};
};

// The stock counts entry gives its own key, item_cd with st_tm, instead of tt_st's single key
// column item_cd.
const UploadEntry UploadEntries[] = {
    {.name = "purchases"_L1,
     .title = "매입",
     .start = in::PurchasesStart,
     .row = in::PurchaseRow,
     .end = in::PurchasesEnd,
     .table = "tt_buy"_L1,
     .fields = "buy_dt, com_cd, item_cd, back_fg, buy_pp, buy_cnt, buy_amt, tax_amt, cost_pp, "
               "sale_pp, event_fg, new_item_fg"_L1},
    // The PC's answer empties the terminal's new items; nobody waits for it.
    {.name = "new items"_L1,
     .title = "신규 상품",
     .start = in::NewItemsStart,
     .row = in::NewItemRow,
     .end = in::NewItemsEnd,
     .table = "mm_new_items"_L1,
     .fields = "item_cd, item_nm, com_cd, cost_pp, sale_pp, profit_rto"_L1,
     .ack = out::NewItemsStored},
    {.name = "promotions"_L1,
     .title = "행사 상품",
     .start = in::PromotionsStart,
     .row = in::PromotionRow,
     .end = in::PromotionsEnd,
     .table = "mm_bar"_L1,
     .fields = "item_cd, ev_f_date, ev_f_time, ev_t_date, ev_t_time, ev_cost_pp, ev_sale_pp"_L1},
    {.name = "barcode print requests"_L1,
     .title = "바코드 출력 요청",
     .start = in::BarPrintsStart,
     .row = in::BarPrintRow,
     .end = in::BarPrintsEnd,
     .table = "tt_barprint"_L1,
     .fields = "item_cd"_L1},
    {.name = "stock counts"_L1,
     .title = "재고 조사",
     .start = in::StockCountsStart,
     .row = in::StockCountRow,
     .end = in::StockCountsEnd,
     .table = "tt_st"_L1,
     .fields = "item_cd, st_tm, st_cnt, mm_cnt, plus_cnt, cost_pp, sale_pp"_L1,
     .key = "item_cd, st_tm"_L1},
    {.name = "slip shipments"_L1,
     .title = "출고 (생산전표)",
     .start = in::SlipShipmentsStart,
     .row = in::SlipShipmentRow,
     .end = in::SlipShipmentsEnd,
     .table = "co_sale"_L1,
     .fields = "sale_dt, cust_cd, prod_no, sale_tm, sale_wt, id_no, part_cd, dochuk_nm, "
               "dochuk_dt, big_cd, yuk_cd, sex_cd, grd_cd"_L1,
     .terminalFirst = true,
     .ack = out::AckSlipShipments,
     .ackAwaited = true,
     .echoedEndData = in::SlipShipmentsEndFromUpload},
    {.name = "external-barcode shipments"_L1,
     .title = "출고 (타사 바코드)",
     .start = in::ExShipmentsStart,
     .row = in::ExShipmentRow,
     .end = in::ExShipmentsEnd,
     .table = "co_sale_ex"_L1,
     .fields = "sale_dt, sale_tm, cust_cd, prod_no, id_no, ice_nm"_L1,
     .ack = out::AckExShipments,
     .ackAwaited = true},
    {.name = "external-barcode stock"_L1,
     .title = "재고 (타사 바코드)",
     .start = in::ExStockStart,
     .row = in::ExStockRow,
     .end = in::ExStockEnd,
     .table = "co_stock_ex"_L1,
     .fields = "stock_dt, stock_tm, cust_cd, prod_no, id_no, ice_nm"_L1,
     .ack = out::AckExStock,
     .ackAwaited = true},
    // The carcass-stock screen adds the store room; the upload screen sends the rows without.
    {.name = "carcass stock"_L1,
     .title = "재고 (생산 라벨)",
     .start = in::CarcassStockStart,
     .row = in::CarcassStockRow,
     .end = in::CarcassStockEnd,
     .table = "co_stock"_L1,
     .fields = "st_dt, prod_no, st_tm"_L1,
     .trailingFields = "changko"_L1,
     .ack = out::AckCarcassStock,
     .ackAwaited = true},
    {.name = "meat purchases"_L1,
     .title = "육가공 매입",
     .start = in::MeatPurchasesStart,
     .row = in::MeatPurchaseRow,
     .end = in::MeatPurchasesEnd,
     .table = "co_buy_ex"_L1,
     .fields = "buy_dt, buy_tm, cust_cd, prod_no, id_no, ice_nm"_L1,
     .ack = out::AckMeatPurchases,
     .ackAwaited = true},
};

// qFatal ends the program; [[noreturn]] lets the lookup functions below end after their loop
// without a return statement.
[[noreturn]] void missing(const char* what, const QString& name) {
    qFatal("the catalogue has no %s %s", what, qPrintable(name));
}

} // namespace

// Only the exact type text "double" counts; every varchar column is text.
bool Column::isNumber() const {
    return type == "double"_L1;
}

// The original columns come first, then those added later, each in declaration order.
QList<Column> Table::allColumns() const {
    return columns + addedLater;
}

QStringList Table::columnNames() const {
    QStringList names;
    for (const Column& c : allColumns())
        names << c.name;
    return names;
}

// Returns a pointer into this Table's own lists, or null when no column has that name. Added
// columns are searched after the original ones.
const Column* Table::column(const QString& name) const {
    for (const QList<Column>* list : {&columns, &addedLater})
        for (const Column& c : *list)
            if (c.name == name)
                return &c;
    return nullptr;
}

// Slip shipments give TerminalColumn followed by sale_dt through grd_cd. Carcass stock gives
// st_dt, prod_no, st_tm, changko. Entries with neither flag give just their fields.
QStringList Upload::rowFields() const {
    return (terminalFirst ? QStringList{TerminalColumn} : QStringList()) + fields + trailingFields;
}

// Codes that may arrive as the acknowledgement: nothing when none is awaited, otherwise ack,
// followed by echoedEndData when that is set. Example: slip shipments give AckSlipShipments and
// SlipShipmentsEndFromUpload.
QStringList Upload::acks() const {
    QStringList codes;
    if (!ackAwaited)
        return codes;
    codes << ack;
    if (!echoedEndData.isEmpty())
        codes << echoedEndData;
    return codes;
}

// An entry without ack (purchases, promotions, barcode prints, stock counts) yields empty text
// whatever the end data.
QString Upload::ackFor(const QString& endData) const {
    if (ack.isEmpty())
        return {};
    // Echoed end data comes back as itself; any other end data maps to ack.
    return !echoedEndData.isEmpty() && endData == echoedEndData ? endData : ack;
}

const QList<Table>& Tables() {
    // Function-local static: it is built on the first call, in array order, and every later call
    // returns the same list, so references and pointers into it stay valid.
    static const QList<Table> tables = [] {
        QList<Table> list;
        // Key text goes through namesOf, so "buy_dt, com_cd, item_cd" becomes tt_buy's three key
        // names.
        for (const TableEntry& e : TableEntries)
            list << Table{e.name,   columnsOf(e.columns), columnsOf(e.addedLater), namesOf(e.key),
                          e.keyUse, e.unsentMarker};
        return list;
    }();
    return tables;
}

const QList<Download>& Downloads() {
    static const QList<Download> downloads = [] {
        QList<Download> list;
        // For entries without listed fields, fieldsOf reaches Tables() through TableNamed, so a
        // download naming an unknown table ends the program while this list is built.
        for (const DownloadEntry& e : DownloadEntries)
            list << Download{.name = e.name,
                             .title = QString::fromUtf8(e.title),
                             .request = e.request,
                             .start = e.start,
                             .row = e.row,
                             .end = e.end,
                             .counted = e.counted,
                             .table = e.table,
                             .fields = fieldsOf(e.fields, e.table, e.leftOut)};
        return list;
    }();
    return downloads;
}

const QList<Reply>& Replies() {
    static const QList<Reply> replies = [] {
        QList<Reply> list;
        for (const ReplyEntry& e : ReplyEntries)
            list << Reply{.name = e.name,
                          .request = e.request,
                          .answer = e.answer,
                          .key = e.key,
                          .fields = fieldsOf(e.fields, e.table, e.leftOut),
                          .table = e.table,
                          .replacesTable = e.replacesTable,
                          .serverTable = e.serverTable};
        return list;
    }();
    return replies;
}

// Rows go to tt_web numbered by key_, so the fields are every other tt_web column: 12 of its 13.
const PriceLookup& WebPrices() {
    static const PriceLookup lookup{.request = in::WebPriceRequest,
                                    .start = out::WebPricesStart,
                                    .row = out::WebPriceRow,
                                    .end = out::WebPricesEnd,
                                    .none = out::WebPricesNone,
                                    .table = u"tt_web"_s,
                                    .rowNumber = u"key_"_s,
                                    .fields = fieldsOf({}, "tt_web"_L1, "key_"_L1),
                                    .serverTable = u"web_price"_s,
                                    .serverKey = u"item_cd"_s};
    return lookup;
}

const QList<Upload>& Uploads() {
    static const QList<Upload> uploads = [] {
        QList<Upload> list;
        // An empty key falls back to the table's key; co_sale, for example, gives sale_dt,
        // cust_cd, prod_no.
        for (const UploadEntry& e : UploadEntries)
            list << Upload{.name = e.name,
                           .title = QString::fromUtf8(e.title),
                           .start = e.start,
                           .row = e.row,
                           .end = e.end,
                           .table = e.table,
                           .fields = namesOf(e.fields),
                           .trailingFields = namesOf(e.trailingFields),
                           .terminalFirst = e.terminalFirst,
                           .ack = e.ack,
                           .ackAwaited = e.ackAwaited,
                           .echoedEndData = e.echoedEndData,
                           .key = e.key.isEmpty() ? TableNamed(e.table).key : namesOf(e.key)};
        return list;
    }();
    return uploads;
}

// Names compare case-sensitively, so CUST_PRICE has to be asked for in capitals; an unknown name
// ends the program.
const Table& TableNamed(const QString& name) {
    for (const Table& table : Tables())
        if (table.name == name)
            return table;
    missing("table", name);
}

// Looked up by table, not by name; each table appears in at most one download entry.
const Download& DownloadOf(const QString& table) {
    for (const Download& download : Downloads())
        if (download.table == table)
            return download;
    missing("download of", table);
}

// Looked up by table, not by name; each table appears in at most one upload entry.
const Upload& UploadOf(const QString& table) {
    for (const Upload& upload : Uploads())
        if (upload.table == table)
            return upload;
    missing("upload of", table);
}

// Entries without a request code are skipped, so an empty request cannot match the production data
// reply; an unknown request ends the program.
const Reply& ReplyTo(const QString& request) {
    for (const Reply& reply : Replies())
        if (!reply.request.isEmpty() && reply.request == request)
            return reply;
    missing("reply to", request);
}

// Unlike DownloadOf, an unknown or empty request gives null instead of ending the program, and the
// customer prices entry is never returned.
const Download* DownloadRequested(const QString& request) {
    for (const Download& download : Downloads())
        if (!download.request.isEmpty() && download.request == request)
            return &download;
    return nullptr;
}

// The first reply using that answer code wins; null when none uses it.
const Reply* ReplyAnswering(const QString& answer) {
    for (const Reply& reply : Replies())
        if (reply.answer == answer)
            return &reply;
    return nullptr;
}

} // namespace mvpda::catalogue
