#include "frmbuy_view.h"

#include "ui_frmbuy_view.h"

#include "core/fixed.h"
#include "link/base/catalogue.h"
#include "link/net/upload.h"
#include "shell/dialogs.h"
#include "shell/frmcalander.h"
#include "shell/keys.h"
#include "shell/screens.h"
#include "store/frmmm_com.h"
#include "terminal/terminal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace mvpda {

namespace {

constexpr int CodeRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;

const QString CRLF = QStringLiteral("\r\n");
const QString CannotSave = QStringLiteral("저장할 수 없습니다.");

// The item's own text: the text the style hands a delegate has its line breaks replaced.
QStringList cellLines(const QModelIndex& index) {
    return index.data(Qt::DisplayRole).toString().split(u'\n');
}

// Draws each line of a purchase cell below the last and asks for room for all of them.
class PurchaseLinesDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const QStringList lines = cellLines(index);
        cell.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

        painter->save();
        painter->setFont(cell.font);
        painter->setPen(cell.palette.color(
            cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect inner = cell.rect.adjusted(3, 3, -3, -3);
        const int lineHeight = QFontMetrics(cell.font).height();
        for (int i = 0; i < lines.size(); ++i)
            painter->drawText(
                QRect(inner.left(), inner.top() + 2 + i * lineHeight, inner.width(), lineHeight),
                Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const QFontMetrics metrics(cell.font);
        int widest = 0;
        int height = 0;
        for (const QString& line : cellLines(index)) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
            height += metrics.height() + 2;
        }
        return {widest + 12, height};
    }
};

// The five lines of a purchase, as the operator reads them.
QString cellText(const ListedPurchase& purchase) {
    return QStringList{QStringLiteral("바코드 : ") + purchase.itemCd,
                       QStringLiteral("상품명 : ") + purchase.itemNm,
                       QStringLiteral("구매가 : ") + NumToStr(purchase.buy),
                       QStringLiteral("수   량 : ") + NumToStr(purchase.count),
                       QStringLiteral("금   액 : ") + NumToStr(purchase.amount)}
        .join(u'\n');
}

} // namespace

TFrmBuy_view::TFrmBuy_view(Terminal& terminal, QWidget* parent)
    : TForm(terminal, parent), ui(std::make_unique<Ui::TFrmBuy_view>()) {
    ui->setupUi(this);
    ui->b_query->hide();
    CloseOnEscape([this] { b_closeClick(); });
    SearchOnEnter(ui->e_find_cd, [this] { b_queryClick(); });
    QTableWidget* grid = ui->StringGrid1;
    grid->setItemDelegate(new PurchaseLinesDelegate(grid));
    const std::pair<QToolButton*, void (TFrmBuy_view::*)()> handlers[] = {
        {ui->b_query, &TFrmBuy_view::b_queryClick},
        {ui->b_cancel, &TFrmBuy_view::b_cancelClick},
        {ui->b_delete_all, &TFrmBuy_view::b_delete_allClick},
        {ui->b_send_data, &TFrmBuy_view::b_send_dataClick},
        {ui->b_com_nm, &TFrmBuy_view::b_com_nmClick},
        {ui->b_buy_dt, &TFrmBuy_view::b_buy_dtClick},
        {ui->b_inputKey, &TFrmBuy_view::b_inputKeyClick},
        {ui->b_ok2, &TFrmBuy_view::b_ok2Click},
        {ui->b_close, &TFrmBuy_view::b_closeClick},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QToolButton::clicked, this, handler);
    connect(grid, &QTableWidget::currentCellChanged, this, &TFrmBuy_view::StringGrid1Click);
}

TFrmBuy_view::~TFrmBuy_view() = default;

void TFrmBuy_view::FormShow() {
    ui->L_title->setText(shared().ScreenTitle);
    ui->b_buy_dt->setText(shared().Today);
    for (QLabel* label : {ui->L_Cnt, ui->L_selected}) {
        label->setStyleSheet(QStringLiteral("background-color: white;"));
        label->clear();
    }
    ui->StringGrid1->setRowCount(0);
    clearSelection();
    if (settings().com_cd.isEmpty()) {
        ui->b_com_nm->setText(QStringLiteral("거래처 미선택"));
    } else {
        ui->b_com_nm->setText(settings().com_nm);
        b_queryClick();
    }
    focusFilter();
}

void TFrmBuy_view::focusFilter() {
    ui->e_find_cd->setFocus();
    ui->e_find_cd->selectAll();
}

void TFrmBuy_view::clearSelection() {
    SelectedCode.clear();
    SelectedName.clear();
    ui->L_selected->clear();
}

PurchaseFilter TFrmBuy_view::filter() const {
    return {ui->b_buy_dt->text(), settings().com_cd, ui->e_find_cd->text()};
}

void TFrmBuy_view::b_queryClick() {
    ui->StringGrid1->setRowCount(0);
    clearSelection();
    const std::optional<QList<ListedPurchase>> purchases = ListPurchases(database(), filter());
    if (!purchases)
        return;
    FillGrid(*purchases);
    ShowTotals();
    focusFilter();
}

void TFrmBuy_view::FillGrid(const QList<ListedPurchase>& purchases) {
    QTableWidget* grid = ui->StringGrid1;
    grid->setRowCount(int(purchases.size()));
    for (int row = 0; row < purchases.size(); ++row) {
        auto* item = new QTableWidgetItem(cellText(purchases.at(row)));
        item->setData(CodeRole, purchases.at(row).itemCd);
        item->setData(NameRole, purchases.at(row).itemNm);
        grid->setItem(row, 0, item);
    }
    // A long name widens the column past the list; otherwise the column fills it.
    grid->resizeRowsToContents();
    grid->resizeColumnToContents(0);
    grid->setColumnWidth(0, std::max(grid->viewport()->width(), grid->columnWidth(0)));
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, 0);
}

void TFrmBuy_view::ShowTotals() {
    ui->L_Cnt->clear();
    const std::optional<DayTotals> totals = ListTotals(database(), filter());
    if (!totals)
        return;
    ui->L_Cnt->setText(QStringLiteral("합계:") + NumToStr(totals->amount) +
                       QStringLiteral("   건수:") + NumToStr(Fixed::fromWhole(totals->count)));
}

void TFrmBuy_view::StringGrid1Click() {
    const QTableWidgetItem* item = ui->StringGrid1->currentItem();
    if (!item)
        return;
    SelectedCode = item->data(CodeRole).toString().trimmed();
    SelectedName = item->data(NameRole).toString().trimmed();
    ui->L_selected->setText(QStringLiteral("> ") + SelectedCode);
}

void TFrmBuy_view::b_cancelClick() {
    if (ui->StringGrid1->rowCount() == 0)
        return;
    if (!ShowMsg(QStringLiteral("바코드 : ") + SelectedCode + CRLF + QStringLiteral("상품명 : ") +
                     SelectedName + CRLF + CRLF + QStringLiteral("삭제하시겠습니까?"),
                 true))
        return;
    if (!DeletePurchase(database(), {ui->b_buy_dt->text(), settings().com_cd, SelectedCode})) {
        ShowMsg(CannotSave, false);
        return;
    }
    ui->e_find_cd->clear();
    b_queryClick();
}

void TFrmBuy_view::b_delete_allClick() {
    if (ui->StringGrid1->rowCount() == 0)
        return;
    if (!ShowMsg(QStringLiteral("거래처:") + ui->b_com_nm->text() + CRLF + CRLF +
                     QStringLiteral("데이타를 삭제하시겠습니까?"),
                 true))
        return;
    // Every purchase of the date and vendor goes, whatever the filter shows.
    if (!DeletePurchasesOf(database(), ui->b_buy_dt->text(), settings().com_cd)) {
        ShowMsg(CannotSave, false);
        return;
    }
    ui->e_find_cd->clear();
    b_queryClick();
}

void TFrmBuy_view::b_send_dataClick() {
    PcLink& pc = link();
    if (!pc.CheckServer()) {
        ShowMsg(QStringLiteral("서버연결이 되지 않았음"), false);
        return;
    }
    SendNewItems(database(), pc);
    // Read before anything goes out, so that a failing query sends no count frame.
    const catalogue::Upload& purchases = catalogue::UploadOf(QStringLiteral("tt_buy"));
    const std::optional<QList<QStringList>> rows =
        ReadUploadRows(database(), purchases, settings().pos_no);
    if (!rows)
        return;
    if (rows->isEmpty()) {
        ShowMsg(QStringLiteral("매입잡은 데이타 없음"), false);
        return;
    }
    const QString count = QString::number(rows->size());
    bool sent = pc.SendFrame(purchases.start, count);
    ShowWait(QStringLiteral("매입 데이타 전송중..  ") + count + QStringLiteral("건"), false, 1000);
    sent = SendUploadRows(pc, purchases, *rows) && sent;
    ShowWait(QString(), true, 0);
    ShowMsg(sent ? QStringLiteral("매입데이타 전송완료..")
                 : QStringLiteral("매입데이타 전송실패.."),
            false);
}

void TFrmBuy_view::b_com_nmClick() {
    shared().ScreenTitle = QStringLiteral("매입조회 > 거래처 선택");
    shared().DialogConfirmed = false;
    OpenForm<TFrmMm_com>(terminal(), QStringLiteral("FrmMm_com"),
                         [](TFrmMm_com& lookup) { lookup.SetChoosing(true); });
    if (!shared().DialogConfirmed)
        return;
    ui->b_com_nm->setText(settings().com_nm);
    b_queryClick();
}

void TFrmBuy_view::b_buy_dtClick() {
    shared().ScreenTitle = QStringLiteral("매입조회 > 매입일 선택");
    shared().DialogConfirmed = false;
    OpenForm<TFrmCalander>(terminal(), QStringLiteral("FrmCalander"));
    if (!shared().DialogConfirmed)
        return;
    ui->b_buy_dt->setText(shared().Today);
    // The delete buttons act on the rows shown, so the list follows the date at once.
    b_queryClick();
}

void TFrmBuy_view::b_inputKeyClick() {
    ShowSip(true);
}

void TFrmBuy_view::b_ok2Click() {
    PressKey(VK_RETURN);
}

void TFrmBuy_view::b_closeClick() {
    shared().DialogConfirmed = false;
    reject();
}

} // namespace mvpda
