/*
 * Barcode print request list on the shared card-list form. The constructor gives the base the
 * tt_barprint table and its send messages. The base calls the overrides with a search text or a
 * card's code, and each one forwards to the bar print store.
 */
#include "frmtt_barprint_view.h"

#include "store/base/barprint.h"
#include "terminal/terminal.h"

namespace mvpda {

TFrmTt_BarPrint_view::TFrmTt_BarPrint_view(Terminal& terminal, QWidget* parent)
    : TCardListForm(terminal, QStringLiteral("FrmTt_BarPrint_view"),
                    {.table = QStringLiteral("tt_barprint"),
                     .nothingToSend = QStringLiteral("바코드인쇄 없음"),
                     .sending = QStringLiteral("바코드데이타 전송중..  "),
                     .result = FixedResult(QStringLiteral("바코드데이타 전송완료.."),
                                           QStringLiteral("바코드데이타 전송실패.."))},
                    parent) {
    setWindowTitle(QStringLiteral("바코드 출력"));
}

// A failed query gives nullopt; each request becomes a card of code and name with no detail lines.
std::optional<QList<TCardListForm::Card>> TFrmTt_BarPrint_view::Cards(const QString& text) {
    const std::optional<QList<ListedBarPrint>> requests = ListBarPrints(database(), text);
    if (!requests)
        return std::nullopt;
    QList<Card> cards;
    for (const ListedBarPrint& r : *requests)
        cards << Card{r.itemCd, r.itemNm, {}};
    return cards;
}

std::optional<qint64> TFrmTt_BarPrint_view::Count(const QString& text) {
    return CountBarPrints(database(), text);
}

bool TFrmTt_BarPrint_view::DeleteCard(const QString& code) {
    return DeleteBarPrint(database(), code);
}

QString TFrmTt_BarPrint_view::DeleteAllQuestion() const {
    return QStringLiteral("바코드 인쇄데이타 전체를 삭제하시겠습니까?");
}

bool TFrmTt_BarPrint_view::DeleteAll() {
    return DeleteAllBarPrints(database());
}

} // namespace mvpda
