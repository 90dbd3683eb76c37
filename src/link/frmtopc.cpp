#include "frmtopc.h"

#include "ui_frmtopc.h"

#include "core/appdb.h"
#include "core/globals.h"
#include "core/settings.h"
#include "shell/dialogs.h"
#include "link/net/upload.h"

#include <QHash>
#include <QKeyEvent>

namespace mvpda {

TFrmToPc::TFrmToPc(QWidget* parent) : TForm(parent), ui(std::make_unique<Ui::TFrmToPc>()) {
    ui->setupUi(this);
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
    for (QToolButton* button :
         {ui->b_buy, ui->b_stock, ui->b_sale, ui->b_Bargarn, ui->b_BarPrint, ui->b_DelBuy,
          ui->b_DelStock, ui->b_DelSale, ui->b_DelBargarn, ui->b_DelBarPrint})
        button->show();
    if (Settings.mart_fg) {
        ui->b_sale->hide();
        ui->b_DelSale->hide();
    } else {
        for (QToolButton* button :
             {ui->b_Bargarn, ui->b_DelBargarn, ui->b_BarPrint, ui->b_DelBarPrint})
            button->hide();
    }
    ui->Memo1->clear();
    log(QStringLiteral("송신작업을 수행합니다."));
}

bool TFrmToPc::FormKeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (!busy_)
        close();
    return true;
}

void TFrmToPc::log(const QString& line) {
    StatusText = line;
    ui->Memo1->appendPlainText(line);
}

void TFrmToPc::busy(const std::function<void()>& work) {
    if (busy_)
        return;
    busy_ = true;
    QHash<QToolButton*, bool> enabled;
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
}

void TFrmToPc::upload(const UploadKind& kind) {
    Upload(kind, [this](const QString& line) { log(line); });
}

void TFrmToPc::b_buyClick() {
    busy([this] { upload(Settings.mart_fg ? uploads::Purchases : uploads::MeatPurchases); });
}

void TFrmToPc::b_new_itemClick() {
    busy([this] { upload(uploads::NewItems); });
}

void TFrmToPc::b_stockClick() {
    busy([this] { upload(Settings.mart_fg ? uploads::StockCounts : uploads::CarcassStock); });
}

void TFrmToPc::b_saleClick() {
    busy([this] { upload(uploads::Shipments); });
}

void TFrmToPc::b_BargarnClick() {
    busy([this] { upload(uploads::Promotions); });
}

void TFrmToPc::b_BarPrintClick() {
    busy([this] { upload(uploads::BarPrints); });
}

void TFrmToPc::b_allClick() {
    busy([this] {
        ui->Memo1->clear();
        const QList<const UploadKind*> kinds =
            Settings.mart_fg
                ? QList<const UploadKind*>{&uploads::Purchases, &uploads::NewItems,
                                           &uploads::StockCounts, &uploads::BarPrints,
                                           &uploads::Promotions}
                : QList<const UploadKind*>{&uploads::Shipments, &uploads::MeatPurchases,
                                           &uploads::CarcassStock};
        for (const UploadKind* kind : kinds)
            upload(*kind);
        log(QStringLiteral("ok..."));
    });
}

void TFrmToPc::clear(const QString& question, const QStringList& tables, const QString& done) {
    if (!SkipDeleteQuestion && !ShowMsg(question, true))
        return;
    Database& db = Database1();
    for (const QString& table : tables) {
        if (!db.ExecSql(db.QyInsert, QStringLiteral("delete from ") + table)) {
            log(done.chopped(2) + QStringLiteral("실패.."));
            return;
        }
    }
    log(done);
}

void TFrmToPc::b_DelBuyClick() {
    clear(QStringLiteral("매입 데이타를\r\n삭제 하시겠습니까?"),
          {QStringLiteral("tt_buy"), QStringLiteral("co_buy_ex")},
          QStringLiteral("매입 데이타 삭제 OK"));
}

void TFrmToPc::b_DelSaleClick() {
    clear(QStringLiteral("출고 데이타를\r\n삭제 하시겠습니까?"), {QStringLiteral("co_sale")},
          QStringLiteral("출고 데이타 삭제 OK"));
}

void TFrmToPc::b_DelStockClick() {
    if (Settings.mart_fg)
        clear(QStringLiteral("재고 데이타를\r\n삭제 하시겠습니까?"), {QStringLiteral("tt_st")},
              QStringLiteral("재고 데이타 삭제 OK"));
    else
        clear(QStringLiteral("재고(육가공) 데이타를\r\n삭제 하시겠습니까?"),
              {QStringLiteral("co_stock")}, QStringLiteral("재고(육가공) 데이타 삭제 OK"));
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
    SkipDeleteQuestion = true;
    if (ShowMsg(
            QStringLiteral("기초데이타를 제외한\r\n\r\n매입.매출.재고 데이타를 삭제 하시겠습니까?"),
            true)) {
        b_DelSaleClick();
        b_DelBuyClick();
        b_DelStockClick();
        b_DelBargarnClick();
        b_DelBarPrintClick();
    }
    SkipDeleteQuestion = false;
}

void TFrmToPc::b_closeClick() {
    if (!busy_)
        close();
}

} // namespace mvpda
