/*
 * Web price lookup. For a code of at least eight characters it asks the PC link for other stores'
 * prices, filtered by shop size and region, and lists the rows then read from the local database.
 * Beside the list it shows this shop's own prices and the range of the listed prices. Choosing a
 * row takes its buy and sale prices and a margin rate; "내매장" applies them to this shop after a
 * confirmation and closes with DialogConfirmed true. While a lookup runs, lookupRunning_ makes
 * Escape, window closing, a further Enter and the apply and close buttons do nothing. Closing
 * stores the size and region indexes in the settings for the next opening.
 */
#include "frmtt_web.h"

#include "ui_frmtt_web.h"

#include "core/money.h"
#include "core/settings.h"
#include "link/net/pclink.h"
#include "link/net/upload.h"
#include "shell/dialogs.h"
#include "shell/fittedtext.h"
#include "shell/forms.h"
#include "shell/grid.h"
#include "shell/keypadlabel.h"
#include "shell/scanfield.h"
#include "store/base/webprices.h"
#include "terminal/terminal.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>

namespace mvpda {

using namespace Qt::StringLiterals;

namespace {

constexpr int CodeTag = 100; // the edit that survives ClearWebEdits
// Shorter codes, e.g. a four-digit code, are not sent; the code is only selected again.
constexpr int MinCodeLength = 8;
// Indexes of the buy and sale price columns in Columns; they are right-aligned and parsed when a
// row is chosen.
constexpr int BuyColumn = 3;
constexpr int SaleColumn = 4;
// Reply text meaning the PC answered with prices from an earlier lookup; any other nonempty reply
// is reported as a fresh one.
const QString LastKnownMark = u"old"_s;

struct GridColumn {
    QString title;
    int width;
};
// Header titles with their pixel widths, in the order the list's columns are filled; BuyColumn and
// SaleColumn index into it.
const GridColumn Columns[] = {{u"지역"_s, 33},   {u"평수"_s, 54},   {u"매입일"_s, 74},
                              {u"매입가"_s, 50}, {u"판매가"_s, 50}, {u"부가세"_s, 40},
                              {u"행사"_s, 32},   {u"상품명"_s, 150}};

Qt::Alignment cellAlignment(int column) {
    return column == BuyColumn || column == SaleColumn ? Qt::AlignRight | Qt::AlignVCenter
                                                       : Qt::AlignCenter;
}

void fillChoices(QComboBox* box, const QList<WebChoice>& choices, int index) {
    box->clear();
    for (const WebChoice& choice : choices)
        box->addItem(choice.shown);
    // A stored index that names no choice (a hand-edited file) asks for all.
    box->setCurrentIndex(index >= 0 && index < choices.size() ? index : 0);
}

} // namespace

TFrmTt_web::TFrmTt_web(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmTt_web>()) {
    ui->setupUi(this);
    MarkScanField(ui->e_find_cd);
    ui->b_query->hide();
    // The single-shot 200 ms delay lets FormShow return before the lookup of a handed-in code
    // starts.
    Timer1.setInterval(200);
    Timer1.setSingleShot(true);
    setUpGrid();
    connect(&Timer1, &QTimer::timeout, this, &TFrmTt_web::Timer1Timer);
    connect(ui->b_query, &QToolButton::clicked, this, &TFrmTt_web::b_queryClick);
    connect(ui->b_find_cd, &QToolButton::clicked, this,
            [this] { KeyPad_(this, ui->b_find_cd, KeypadField::Code); });
    // Any change of the current cell, by touch or by keys, takes that row's prices.
    connect(ui->StringGrid1, &QTableWidget::currentCellChanged, this,
            &TFrmTt_web::StringGrid1Click);
    connect(ui->b_del, &QToolButton::clicked, this, &TFrmTt_web::b_delClick);
    connect(ui->b_myShop, &QToolButton::clicked, this, &TFrmTt_web::b_myShopClick);
    connect(ui->b_close, &QToolButton::clicked, this, &TFrmTt_web::b_closeClick);
}

TFrmTt_web::~TFrmTt_web() = default;

void TFrmTt_web::setUpGrid() {
    QTableWidget* grid = ui->StringGrid1;
    grid->setColumnCount(int(std::size(Columns)));
    QFont titleFont = grid->font();
    titleFont.setPointSize(9);
    titleFont.setBold(true);
    grid->horizontalHeader()->setFont(titleFont);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->horizontalHeader()->setSectionsClickable(false); // a title click does nothing
    grid->verticalHeader()->setDefaultSectionSize(18);
    for (int column = 0; column < grid->columnCount(); ++column) {
        grid->setHorizontalHeaderItem(column, new QTableWidgetItem(Columns[column].title));
        grid->setColumnWidth(column, Columns[column].width);
    }
}

void TFrmTt_web::FormShow() {
    ui->L_title->setText(shared().ScreenTitle);
    ui->L_Cnt->setStyleSheet(u"background-color: white;"_s);
    ui->L_Cnt->clear();
    ui->L_Cnt->setFixedWidth(ui->s_cnt->width() - 10);
    // The stored indexes pick the size and region; fillChoices falls back to the first choice when
    // an index is out of range.
    fillChoices(ui->c_size, ShopSizeChoices(), settings().web_size);
    fillChoices(ui->c_area, RegionChoices(), settings().web_area);
    ui->StringGrid1->setRowCount(0);
    ClearWebEdits();
    selectCode();
    // The code is taken once: a later opening without one must not look it up again.
    const QString code = shared().WebItemCode;
    shared().WebItemCode.clear();
    if (!code.isEmpty()) {
        ui->e_find_cd->setText(code);
        Timer1.start();
    }
}

bool TFrmTt_web::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // The lookup's wait runs inside this screen; it must not be closed under it.
        if (!lookupRunning_) {
            // The apply question answered before must not pass for a confirmed closing.
            shared().DialogConfirmed = false;
            reject();
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (focusWidget() != ui->e_find_cd)
            return false;
        b_queryClick();
        return true;
    default:
        return false;
    }
}

void TFrmTt_web::closeEvent(QCloseEvent* event) {
    // Ignoring the close event keeps the window open during the lookup's wait, as Escape does.
    if (lookupRunning_)
        event->ignore();
    else
        TForm::closeEvent(event);
}

void TFrmTt_web::Timer1Timer() {
    Timer1.stop();
    b_queryClick();
}

void TFrmTt_web::b_queryClick() {
    if (lookupRunning_)
        return; // Enter typed during the wait
    // lookUp's early returns all come back here, so the flag is cleared and the close button shown
    // again on every path.
    lookupRunning_ = true;
    lookUp();
    lookupRunning_ = false;
    ui->b_close->show();
}

void TFrmTt_web::lookUp() {
    // Each lookup starts from an empty grid and no chosen row, so a failed one leaves nothing
    // b_myShopClick could apply.
    ui->StringGrid1->setRowCount(0);
    ClearWebEdits();
    LookedUpCd.clear();
    LookedUpNm.clear();
    WebItemCd.clear();
    WebItemNm.clear();
    WebBuyPp = WebSalePp = WebRate = Fixed();

    // Trimmed before the length check, so " 12345678 " counts as eight characters.
    const QString code = ui->e_find_cd->text().trimmed();
    if (code.size() < MinCodeLength) {
        selectCode();
        return;
    }
    // The size and region are sent as combo-box indexes.
    const QString request =
        WebPriceRequestText(code, ui->c_size->currentIndex(), ui->c_area->currentIndex());
    ui->b_close->hide();
    ui->L_Cnt->setText(host() + u" 조회중..."_s);
    // A failure here stops before anything is asked of the PC.
    if (!ClearWebPrices(database())) {
        ui->L_Cnt->setText(u"조회할 수 없습니다."_s);
        return;
    }
    if (!link().RequestWebPrices(request)) {
        ui->L_Cnt->setText(host() + u" 서버가 바쁩니다."_s);
        return;
    }
    // An empty reply means the PC did not answer; otherwise the reply is compared with
    // LastKnownMark below.
    const QString mark = link().ReplyText();
    if (mark.isEmpty()) {
        ui->L_Cnt->setText(host() + u" PC 응답 없음"_s);
        selectCode();
        return;
    }
    const std::optional<QList<QSqlRecord>> records = ListWebPrices(database(), code);
    if (!records) {
        ui->L_Cnt->setText(u"조회할 수 없습니다."_s);
        selectCode();
        return;
    }
    if (records->isEmpty()) {
        ui->L_Cnt->setText(u"조회하신 데이타가 없습니다."_s);
        selectCode();
        return;
    }
    LookedUpCd = code;
    // The name is taken from the first listed row.
    LookedUpNm = records->first().value(u"item_nm"_s).toString();
    ShowFitted(ui->e_item_nm, LookedUpNm);
    QueryToGrid(*records, ui->StringGrid1); // selects the cheapest record
    for (int row = 0; row < ui->StringGrid1->rowCount(); ++row)
        for (int column = 0; column < ui->StringGrid1->columnCount(); ++column)
            if (QTableWidgetItem* item = ui->StringGrid1->item(row, column))
                item->setTextAlignment(cellAlignment(column));
    // LookedUpCd is set above, so showPrices reads this code's own prices and its web price range.
    showPrices();
    // Example: host "웹", a fresh reply and 5 rows give "웹 조회완료  건수:5".
    ui->L_Cnt->setText(
        host() + (mark == LastKnownMark ? u" 지난 조회 가격  건수:"_s : u" 조회완료  건수:"_s) +
        QString::number(ui->StringGrid1->rowCount()));
    selectCode();
}

void TFrmTt_web::showPrices() {
    // Each group of edits stays empty when its query fails.
    if (const std::optional<ShopPrices> own = ReadShopPrices(database(), LookedUpCd)) {
        ui->e_my_cost_pp->setText(NumToStr(own->cost));
        ui->e_my_sale_pp->setText(NumToStr(own->sale));
    }
    if (const std::optional<WebPriceRange> range = ReadWebPriceRange(database(), LookedUpCd)) {
        ui->e_max_cost_pp->setText(NumToStr(range->maxCost));
        ui->e_min_cost_pp->setText(NumToStr(range->minCost));
        ui->e_max_sale_pp->setText(NumToStr(range->maxSale));
        ui->e_min_sale_pp->setText(NumToStr(range->minSale));
    }
}

void TFrmTt_web::StringGrid1Click() {
    QTableWidget* grid = ui->StringGrid1;
    const int row = grid->currentRow();
    // No current row (-1), or no successful lookup yet, chooses nothing.
    if (row < 0 || LookedUpCd.isEmpty())
        return;
    WebItemCd = LookedUpCd;
    WebItemNm = LookedUpNm;
    WebBuyPp = WebSalePp = WebRate = Fixed();
    const std::optional<Fixed> buy = StrToNum(CellText(grid, row, BuyColumn));
    const std::optional<Fixed> sale = StrToNum(CellText(grid, row, SaleColumn));
    if (!buy || !sale)
        return;
    WebBuyPp = *buy;
    WebSalePp = *sale;
    WebRate = MarginRate(buy->toDouble(), sale->toDouble());
}

void TFrmTt_web::b_delClick() {
    // Only the code is cleared; the list and the chosen row stay.
    ui->e_find_cd->clear();
    ui->e_find_cd->setFocus();
}

void TFrmTt_web::b_myShopClick() {
    if (lookupRunning_)
        return;
    // Listed rows always belong to the looked-up item, so a chosen record always names one.
    if (ui->StringGrid1->rowCount() == 0 || WebItemCd.isEmpty()) {
        ui->L_Cnt->setText(u"내매장 적용 실패 - 데이타 없음"_s);
        return;
    }
    const QString CRLF = u"\r\n"_s;
    const QString question =
        u"<"_s + WebItemNm + u">"_s + CRLF + CRLF + u"구매가 : "_s + NumToStr(WebBuyPp) + CRLF +
        u"판매가 : "_s + NumToStr(WebSalePp) + CRLF + CRLF + u"내매장에 적용하시겠습니까?"_s +
        CRLF + CRLF + u"<확인>을 누르시면"_s + CRLF + CRLF + u"POS에서 실시간으로 반영됩니다."_s;
    // ShowMsg with true asks for a confirmation; declining leaves the screen as it is.
    if (!ShowMsg(question, true))
        return;
    // The record carries the item of the last lookup with the chosen row's prices and margin rate.
    if (!ApplyToShop(database(), {WebItemCd, WebItemNm, WebBuyPp, WebSalePp, WebRate})) {
        ui->L_Cnt->setText(u"내매장 적용 실패 - 저장 오류"_s);
        return;
    }
    // Unreachable, the new item stays for the next upload.
    if (link().CheckServer())
        SendNewItems(database(), link());
    ui->L_Cnt->setText(u"내매장에 적용되었습니다."_s);
    // True tells the opener a price was applied; the item lookup screen then looks the item up
    // again.
    shared().DialogConfirmed = true;
    accept();
}

void TFrmTt_web::b_closeClick() {
    if (lookupRunning_)
        return;
    // The indexes are written and then reloaded, so settings().web_size and web_area give them on
    // the next opening.
    terminal().WriteSetting(u"web_size"_s, QString::number(ui->c_size->currentIndex()));
    terminal().WriteSetting(u"web_area"_s, QString::number(ui->c_area->currentIndex()));
    terminal().LoadSettings();
    shared().DialogConfirmed = false;
    reject();
}

void TFrmTt_web::ClearWebEdits() {
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (TagOf(edit) != CodeTag)
            edit->clear();
}

void TFrmTt_web::selectCode() {
    ui->e_find_cd->setFocus();
    ui->e_find_cd->selectAll();
}

QString TFrmTt_web::host() const {
    // An empty configured host is shown as "웹" in the status texts.
    return settings().web_host.isEmpty() ? u"웹"_s : settings().web_host;
}

} // namespace mvpda
