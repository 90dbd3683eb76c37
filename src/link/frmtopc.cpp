/*
 * The screen that sends recorded work to the PC. Each send button runs its kind through busy,
 * which disables the other buttons while the work runs. upload looks up the kind's catalogue entry
 * and log texts, calls Upload, logs the outcome and pauses afterwards when the kind asks for it.
 * Delete buttons go through clear, which asks first unless b_DelAllClick has already asked.
 * FormShow chooses the rows for the mode in mart_fg and restacks them, and a close tapped during a
 * send waits until busy finishes.
 */
#include "frmtopc.h"

#include "ui_frmtopc.h"

#include "core/fixed.h"
#include "core/wait.h"
#include "link/base/catalogue.h"
#include "link/net/clearing.h"
#include "link/net/upload.h"
#include "shell/dialogs.h"
#include "terminal/terminal.h"

#include <QHash>
#include <QKeyEvent>

#include <iterator>

namespace mvpda {

namespace {

// What the log says of each kind: the line when there is nothing to send (none for new items),
// the line after a kind without acknowledgement went out, the start of the result line of a kind
// with one, and the pause after the line.
struct KindTexts {
    const char* table;
    const char* noData;
    const char* done;
    const char* prefix;
    // The pause is applied through Delay only after something was actually sent.
    int pauseAfterMs;
};

// Every table passed to upload must have an entry here. Entries with an empty done text are the
// acknowledged kinds, which report through prefix and a count instead.
const KindTexts Texts[] = {
    {"tt_buy", "매입 데이타 없음", "매입 전송 OK", "", 100},
    {"co_buy_ex", "매입 데이타 없음", "", "매입(", 100},
    {"mm_new_items", "", "신상품 전송 OK", "", 100},
    {"tt_st", "재고 데이타 없음", "재고 전송 OK", "", 100},
    {"co_stock", "재고 데이타 없음", "", "재고(", 0},
    {"co_sale", "출고 데이타 없음", "", "출고(", 0},
    {"co_sale_ex", "출고 데이타 없음", "", "출고(", 0},
    {"co_stock_ex", "재고 데이타 없음", "", "재고(", 0},
    {"mm_bar", "행사상품 데이타 없음", "행사상품 전송 OK", "", 100},
    {"tt_barprint", "바코드인쇄 데이타 없음", "바코드인쇄 전송 OK", "", 100},
};

const KindTexts& textsOf(const QString& table) {
    for (const KindTexts& texts : Texts)
        if (table == QLatin1String(texts.table))
            return texts;
    // qFatal ends the program, so a table missing from Texts never reaches the caller.
    qFatal("the upload screen has no texts for %s", qPrintable(table));
}

// The log line of an upload's outcome; empty when it ends without one.
QString resultLine(const KindTexts& texts, const UploadResult& result) {
    using Status = UploadResult::Status;
    const QString done = QString::fromUtf8(texts.done);
    // The line is the prefix, the count as NumToStr writes it, and then the suffix chosen below.
    const QString counted =
        QString::fromUtf8(texts.prefix) + NumToStr(Fixed::fromWhole(result.count));
    switch (result.status) {
    case Status::NotConnected:
        return QStringLiteral("서버연결이 되지 않았음");
    case Status::ReadFailed:
        // An empty result means nothing is logged.
        return QString();
    case Status::NothingToSend:
        return QString::fromUtf8(texts.noData);
    case Status::Sent:
        return done;
    case Status::SendFailed:
        // chopped(2) removes the trailing "OK": "매입 전송 OK" becomes "매입 전송 실패..".
        return done.chopped(2) + QStringLiteral("실패..");
    case Status::Acknowledged:
        return counted + QStringLiteral("건) >> 전송 완료..");
    case Status::NotAcknowledged:
        return counted + QStringLiteral("건) >> 전송 실패..");
    }
    // This is reached only for a status value outside the enumerators.
    return QString();
}

} // namespace

TFrmToPc::TFrmToPc(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmToPc>()) {
    ui->setupUi(this);
    // FormShow never shows this button again, so new items are sent only by b_allClick in mart
    // mode.
    ui->b_new_item->hide();
    const std::pair<QToolButton*, void (TFrmToPc::*)()> handlers[] = {
        {ui->b_buy, &TFrmToPc::b_buyClick},
        {ui->b_new_item, &TFrmToPc::b_new_itemClick},
        {ui->b_stock, &TFrmToPc::b_stockClick},
        {ui->b_sale, &TFrmToPc::b_saleClick},
        {ui->b_Bargarn, &TFrmToPc::b_BargarnClick},
        {ui->b_BarPrint, &TFrmToPc::b_BarPrintClick},
        {ui->b_all, &TFrmToPc::b_allClick},
        {ui->b_DelBuy, &TFrmToPc::b_DelBuyClick},
        {ui->b_DelStock, &TFrmToPc::b_DelStockClick},
        {ui->b_DelSale, &TFrmToPc::b_DelSaleClick},
        {ui->b_DelBargarn, &TFrmToPc::b_DelBargarnClick},
        {ui->b_DelBarPrint, &TFrmToPc::b_DelBarPrintClick},
        {ui->b_DelAll, &TFrmToPc::b_DelAllClick},
        {ui->b_close, &TFrmToPc::b_closeClick},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QToolButton::clicked, this, handler);
}

TFrmToPc::~TFrmToPc() = default;

void TFrmToPc::FormShow() {
    // Every row is shown first and then hidden by mode. This way the current mode applies each
    // time the screen opens: mart mode hides sales, and the other mode hides the promotion and
    // barcode-print rows.
    for (QToolButton* button :
         {ui->b_buy, ui->b_stock, ui->b_sale, ui->b_Bargarn, ui->b_BarPrint, ui->b_DelBuy,
          ui->b_DelStock, ui->b_DelSale, ui->b_DelBargarn, ui->b_DelBarPrint})
        button->show();
    if (settings().mart_fg) {
        ui->b_sale->hide();
        ui->b_DelSale->hide();
    } else {
        for (QToolButton* button :
             {ui->b_Bargarn, ui->b_DelBargarn, ui->b_BarPrint, ui->b_DelBarPrint})
            button->hide();
    }
    // This must follow the visibility changes above, because stacking reads isHidden.
    stackKindRows();
    ui->Memo1->clear();
    log(QStringLiteral("송신작업을 수행합니다."));
}

void TFrmToPc::stackKindRows() {
    const std::pair<QToolButton*, QToolButton*> rows[] = {{ui->b_buy, ui->b_DelBuy},
                                                          {ui->b_stock, ui->b_DelStock},
                                                          {ui->b_sale, ui->b_DelSale},
                                                          {ui->b_Bargarn, ui->b_DelBargarn},
                                                          {ui->b_BarPrint, ui->b_DelBarPrint}};
    // Looks up the frame named "s_" followed by the button's name after its first two characters,
    // so b_buy maps to s_buy. b_all and every button in rows need such a frame.
    const auto shapeOf = [this](const QToolButton* button) {
        return findChild<QFrame*>(QStringLiteral("s_") + button->objectName().mid(2));
    };
    int top = shapeOf(ui->b_all)->y();
    // Rows are placed bottom-up, starting from b_all's frame, and hidden rows take no room. For
    // example, if b_all's frame is at y=200 and a row's frame is 30 high, that row's frames move
    // to y=169 and the next row stacks above 169.
    for (auto row = std::rbegin(rows); row != std::rend(rows); ++row) {
        const bool shown = !row->first->isHidden();
        for (QToolButton* button : {row->first, row->second}) {
            QFrame* shape = shapeOf(button);
            shape->setVisible(shown);
            if (!shown)
                continue;
            shape->move(shape->x(), top - 1 - shape->height());
            // The button fills its frame, less 1 pixel on each side.
            button->setGeometry(shape->geometry().adjusted(1, 1, -1, -1));
        }
        if (shown)
            top = shapeOf(row->first)->y();
    }
    QRect log = ui->Memo1->geometry();
    // The log ends 4 pixels above the topmost shown row, or above b_all when no row is shown.
    log.setBottom(top - 4);
    ui->Memo1->setGeometry(log);
}

bool TFrmToPc::FormKeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    b_closeClick();
    return true;
}

void TFrmToPc::log(const QString& line) {
    // The line is also kept as the shared status text.
    shared().StatusText = line;
    ui->Memo1->appendPlainText(line);
}

void TFrmToPc::busy(const std::function<void()>& work) {
    // A call made while work is still running is ignored, so two sends never overlap.
    if (busy_)
        return;
    busy_ = true;
    QHash<QToolButton*, bool> enabled;
    // Each button's earlier enabled state is kept so it can be restored afterwards. b_close stays
    // enabled so that a close can still be asked for.
    for (QToolButton* button : findChildren<QToolButton*>()) {
        if (button == ui->b_close)
            continue;
        enabled.insert(button, button->isEnabled());
        button->setEnabled(false);
    }
    work();
    for (auto it = enabled.cbegin(); it != enabled.cend(); ++it)
        it.key()->setEnabled(it.value());
    busy_ = false;
    // A close asked for during the work happens only now, after the buttons have been restored.
    if (closeAfterSend_) {
        closeAfterSend_ = false;
        ui->b_close->setEnabled(true);
        close();
    }
}

// Shipments sent from here end with the data the PC echoes as its acknowledgement.
void TFrmToPc::upload(const QString& table, bool quietWhenEmpty) {
    const catalogue::Upload& kind = catalogue::UploadOf(table);
    const KindTexts& texts = textsOf(table);
    const UploadResult result =
        Upload(database(), link(), kind, settings().pos_no, kind.echoedEndData);
    // Only the no-data outcome is silenced; every other outcome is still logged.
    if (quietWhenEmpty && result.status == UploadResult::Status::NothingToSend)
        return;
    if (const QString line = resultLine(texts, result); !line.isEmpty())
        log(line);
    // The pause follows any attempt to send, successful or not. It is skipped when nothing went
    // out.
    const bool sent = result.status != UploadResult::Status::NotConnected &&
                      result.status != UploadResult::Status::ReadFailed &&
                      result.status != UploadResult::Status::NothingToSend;
    if (sent && texts.pauseAfterMs > 0)
        Delay(texts.pauseAfterMs);
}

// Meat shipments and stock are recorded from production slips or from other firms' barcodes,
// as `ex_bar_fg` says. The mode's table is sent; the other one too when rows were left in it
// before the mode changed, so that nothing recorded stays behind unsent.
void TFrmToPc::uploadOfMode(const QString& slipTable, const QString& exBarcodeTable) {
    const bool exBarcodes = settings().ex_bar_fg;
    // For example, with ex_bar_fg set, co_stock_ex is sent with its messages first, and then
    // co_stock is sent, saying nothing if it is empty.
    upload(exBarcodes ? exBarcodeTable : slipTable);
    upload(exBarcodes ? slipTable : exBarcodeTable, true);
}

void TFrmToPc::b_buyClick() {
    busy([this] {
        // Mart mode sends tt_buy; the other mode sends co_buy_ex.
        upload(settings().mart_fg ? QStringLiteral("tt_buy") : QStringLiteral("co_buy_ex"));
    });
}

void TFrmToPc::b_new_itemClick() {
    busy([this] { upload(QStringLiteral("mm_new_items")); });
}

void TFrmToPc::b_stockClick() {
    busy([this] {
        if (settings().mart_fg)
            upload(QStringLiteral("tt_st"));
        else
            uploadOfMode(QStringLiteral("co_stock"), QStringLiteral("co_stock_ex"));
    });
}

void TFrmToPc::b_saleClick() {
    busy([this] { uploadOfMode(QStringLiteral("co_sale"), QStringLiteral("co_sale_ex")); });
}

void TFrmToPc::b_BargarnClick() {
    busy([this] { upload(QStringLiteral("mm_bar")); });
}

void TFrmToPc::b_BarPrintClick() {
    busy([this] { upload(QStringLiteral("tt_barprint")); });
}

void TFrmToPc::b_allClick() {
    busy([this] {
        // The log is cleared and always ends with "ok...", whatever the outcome of each kind. Mart
        // mode sends five kinds in the order listed; the other mode sends sales, then purchases,
        // then stock.
        ui->Memo1->clear();
        if (settings().mart_fg) {
            for (const char* table : {"tt_buy", "mm_new_items", "tt_st", "tt_barprint", "mm_bar"})
                upload(QLatin1String(table));
        } else {
            uploadOfMode(QStringLiteral("co_sale"), QStringLiteral("co_sale_ex"));
            upload(QStringLiteral("co_buy_ex"));
            uploadOfMode(QStringLiteral("co_stock"), QStringLiteral("co_stock_ex"));
        }
        log(QStringLiteral("ok..."));
    });
}

void TFrmToPc::clear(const QString& question, const QStringList& tables, const QString& done) {
    // SkipDeleteQuestion is set only by b_DelAllClick, which has already asked once for
    // everything.
    if (!SkipDeleteQuestion && !ShowMsg(question, true))
        return;
    // Success requires every listed table to be emptied. Otherwise the done text loses its "OK":
    // "매입 데이타 삭제 OK" becomes "매입 데이타 삭제 실패..".
    if (ClearTables(database(), tables).size() == tables.size())
        log(done);
    else
        log(done.chopped(2) + QStringLiteral("실패.."));
}

void TFrmToPc::b_DelBuyClick() {
    // Both purchase tables are cleared, whatever the mode.
    clear(QStringLiteral("매입 데이타를\r\n삭제 하시겠습니까?"),
          {QStringLiteral("tt_buy"), QStringLiteral("co_buy_ex")},
          QStringLiteral("매입 데이타 삭제 OK"));
}

void TFrmToPc::b_DelSaleClick() {
    clear(QStringLiteral("출고 데이타를\r\n삭제 하시겠습니까?"),
          {QStringLiteral("co_sale"), QStringLiteral("co_sale_ex")},
          QStringLiteral("출고 데이타 삭제 OK"));
}

void TFrmToPc::b_DelStockClick() {
    // Mart mode clears only tt_st; the other mode clears both meat stock tables.
    if (settings().mart_fg)
        clear(QStringLiteral("재고 데이타를\r\n삭제 하시겠습니까?"), {QStringLiteral("tt_st")},
              QStringLiteral("재고 데이타 삭제 OK"));
    else
        clear(QStringLiteral("재고(육가공) 데이타를\r\n삭제 하시겠습니까?"),
              {QStringLiteral("co_stock"), QStringLiteral("co_stock_ex")},
              QStringLiteral("재고(육가공) 데이타 삭제 OK"));
}

void TFrmToPc::b_DelBargarnClick() {
    clear(QStringLiteral("행사상품 데이타를\r\n삭제 하시겠습니까?"), {QStringLiteral("mm_bar")},
          QStringLiteral("행사상품 데이타 삭제 OK"));
}

void TFrmToPc::b_DelBarPrintClick() {
    clear(QStringLiteral("바코드인쇄 데이타를\r\n삭제 하시겠습니까?"),
          {QStringLiteral("tt_barprint")}, QStringLiteral("바코드인쇄 데이타 삭제 OK"));
}

void TFrmToPc::b_DelAllClick() {
    // The flag is set before the single question so that the five clears below do not ask again.
    // It is reset afterwards whether or not the operator confirmed.
    SkipDeleteQuestion = true;
    if (ShowMsg(
            QStringLiteral("기초데이타를 제외한\r\n\r\n매입.매출.재고 데이타를 삭제 하시겠습니까?"),
            true)) {
        // All five kinds are cleared, including those whose buttons are hidden in the current
        // mode.
        b_DelSaleClick();
        b_DelBuyClick();
        b_DelStockClick();
        b_DelBargarnClick();
        b_DelBarPrintClick();
    }
    SkipDeleteQuestion = false;
}

// A send cannot be broken off halfway, so a close asked for meanwhile follows its end.
void TFrmToPc::b_closeClick() {
    // When nothing is being sent, the screen closes at once. Enter and Return also come here.
    if (!busy_) {
        close();
        return;
    }
    // A second tap during the same send changes nothing.
    if (closeAfterSend_)
        return;
    closeAfterSend_ = true;
    ui->b_close->setEnabled(false);
    log(QStringLiteral("송신이 끝나면 화면을 닫습니다."));
}

} // namespace mvpda
