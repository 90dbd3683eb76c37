#include "frmbuy_view.h"

#include "ui_frmbuy_view.h"

#include "core/appdb.h"
#include "core/fixed.h"
#include "core/globals.h"
#include "core/settings.h"
#include "shell/dialogs.h"
#include "shell/frmcalander.h"
#include "shell/keys.h"
#include "shell/screens.h"
#include "link/net/pclink.h"
#include "link/net/upload.h"
#include "store/frmmm_com.h"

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
QString cellText(const QSqlQuery& row) {
    const auto number = [&row](int column) {
        return NumToStr(Fixed::fromDouble(row.value(column).toDouble()));
    };
    return QStringList{QStringLiteral("바코드 : ") + row.value(0).toString(),
                       QStringLiteral("상품명 : ") + row.value(1).toString(),
                       QStringLiteral("구매가 : ") + number(2),
                       QStringLiteral("수   량 : ") + number(3),
                       QStringLiteral("금   액 : ") + number(4)}
        .join(u'\n');
}

// The join, date, vendor and filter that the list and its totals share.
QString listCondition(const QString& filter) {
    QString sql = QStringLiteral(" from tt_buy A left outer join mm_items B on A.item_cd = "
                                 "B.item_cd where A.buy_dt = ? and A.com_cd = ?");
    if (!filter.isEmpty())
        sql += QStringLiteral(" and (A.item_cd like ? or B.item_nm like ?)");
    return sql;
}

QVariantList listValues(const QString& date, const QString& filter) {
    QVariantList values{date, Settings.com_cd};
    if (!filter.isEmpty()) {
        const QString pattern = u'%' + filter + u'%';
        values << pattern << pattern;
    }
    return values;
}

} // namespace

TFrmBuy_view::TFrmBuy_view(QWidget* parent)
    : TForm(parent), ui(std::make_unique<Ui::TFrmBuy_view>()) {
    ui->setupUi(this);
    ui->b_query->hide();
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
    ui->L_title->setText(ScreenTitle);
    ui->b_buy_dt->setText(Today);
    for (QLabel* label : {ui->L_Cnt, ui->L_selected}) {
        label->setStyleSheet(QStringLiteral("background-color: white;"));
        label->clear();
    }
    ui->StringGrid1->setRowCount(0);
    clearSelection();
    if (Settings.com_cd.isEmpty()) {
        ui->b_com_nm->setText(QStringLiteral("거래처 미선택"));
    } else {
        ui->b_com_nm->setText(Settings.com_nm);
        b_queryClick();
    }
    focusFilter();
}

void TFrmBuy_view::FormClose() {
    Database1().QySelect.finish();
}

bool TFrmBuy_view::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        b_closeClick();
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

void TFrmBuy_view::focusFilter() {
    ui->e_find_cd->setFocus();
    ui->e_find_cd->selectAll();
}

void TFrmBuy_view::clearSelection() {
    SelectedCode.clear();
    SelectedName.clear();
    ui->L_selected->clear();
}

void TFrmBuy_view::b_queryClick() {
    ui->StringGrid1->setRowCount(0);
    clearSelection();
    const QString filter = ui->e_find_cd->text();
    Database& db = Database1();
    if (!db.OpenQuery(
            db.QySelect,
            QStringLiteral("select A.item_cd, B.item_nm, A.buy_pp, A.buy_cnt, A.buy_amt") +
                listCondition(filter) + QStringLiteral(" order by B.item_nm"),
            listValues(ui->b_buy_dt->text(), filter)))
        return;
    FillGrid();
    ShowTotals();
    focusFilter();
}

void TFrmBuy_view::FillGrid() {
    Database& db = Database1();
    QTableWidget* grid = ui->StringGrid1;
    while (db.QySelect.next()) {
        auto* item = new QTableWidgetItem(cellText(db.QySelect));
        item->setData(CodeRole, db.QySelect.value(0).toString());
        item->setData(NameRole, db.QySelect.value(1).toString());
        const int row = grid->rowCount();
        grid->setRowCount(row + 1);
        grid->setItem(row, 0, item);
    }
    db.QySelect.finish();
    // A long name widens the column past the list; otherwise the column fills it.
    grid->resizeRowsToContents();
    grid->resizeColumnToContents(0);
    grid->setColumnWidth(0, std::max(grid->viewport()->width(), grid->columnWidth(0)));
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, 0);
}

void TFrmBuy_view::ShowTotals() {
    ui->L_Cnt->clear();
    const QString filter = ui->e_find_cd->text();
    Database& db = Database1();
    if (!db.OpenQuery(db.QySelect,
                      QStringLiteral("select count(A.buy_amt) as cnt_, sum(A.buy_amt) as sum_") +
                          listCondition(filter),
                      listValues(ui->b_buy_dt->text(), filter)))
        return;
    Fixed count;
    Fixed sum;
    if (db.QySelect.next()) {
        count = Fixed::fromWhole(db.QySelect.value(0).toLongLong());
        if (count != Fixed())
            sum = Fixed::fromDouble(db.QySelect.value(1).toDouble());
    }
    db.QySelect.finish();
    ui->L_Cnt->setText(QStringLiteral("합계:") + NumToStr(sum) + QStringLiteral("   건수:") +
                       NumToStr(count));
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
    Database& db = Database1();
    if (!db.ExecSql(
            db.QyInsert,
            QStringLiteral("delete from tt_buy where buy_dt = ? and com_cd = ? and item_cd = ?"),
            {ui->b_buy_dt->text(), Settings.com_cd, SelectedCode}))
        return;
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
    Database& db = Database1();
    // Every purchase of the date and vendor goes, whatever the filter shows.
    if (!db.ExecSql(db.QyInsert,
                    QStringLiteral("delete from tt_buy where buy_dt = ? and com_cd = ?"),
                    {ui->b_buy_dt->text(), Settings.com_cd}))
        return;
    ui->e_find_cd->clear();
    b_queryClick();
}

void TFrmBuy_view::b_send_dataClick() {
    if (!Link().CheckServer()) {
        ShowMsg(QStringLiteral("서버연결이 되지 않았음"), false);
        return;
    }
    SendNewItems();
    // Read before anything goes out, so that a failing query sends no count frame.
    const std::optional<QList<QStringList>> rows = ReadUploadRows(uploads::Purchases);
    if (!rows)
        return;
    if (rows->isEmpty()) {
        ShowMsg(QStringLiteral("매입잡은 데이타 없음"), false);
        return;
    }
    const QString count = QString::number(rows->size());
    bool sent = Link().SendFrame(QLatin1String(uploads::Purchases.startCode), count);
    ShowWait(QStringLiteral("매입 데이타 전송중..  ") + count + QStringLiteral("건"), false, 1000);
    sent = SendPurchaseRows(*rows) && sent;
    ShowWait(QString(), true, 0);
    ShowMsg(sent ? QStringLiteral("매입데이타 전송완료..")
                 : QStringLiteral("매입데이타 전송실패.."),
            false);
}

void TFrmBuy_view::SendNewItems() {
    mvpda::SendNewItems();
}

bool TFrmBuy_view::SendPurchaseRows(const QList<QStringList>& rows) {
    return SendUploadRows(uploads::Purchases, rows);
}

void TFrmBuy_view::b_com_nmClick() {
    ScreenTitle = QStringLiteral("매입조회 > 거래처 선택");
    DialogConfirmed = false;
    OpenForm<TFrmMm_com>(QStringLiteral("FrmMm_com"),
                         [](TFrmMm_com& lookup) { lookup.SetChoosing(true); });
    if (!DialogConfirmed)
        return;
    ui->b_com_nm->setText(Settings.com_nm);
    b_queryClick();
}

void TFrmBuy_view::b_buy_dtClick() {
    ScreenTitle = QStringLiteral("매입조회 > 매입일 선택");
    DialogConfirmed = false;
    OpenForm<TFrmCalander>(QStringLiteral("FrmCalander"));
    if (!DialogConfirmed)
        return;
    ui->b_buy_dt->setText(Today);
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
    DialogConfirmed = false;
    reject();
}

} // namespace mvpda
