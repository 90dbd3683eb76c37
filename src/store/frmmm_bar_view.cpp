/*
 * Adapts the shared card-list screen to the mm_bar promotions. The constructor hands the base the
 * table name and its send messages. The base then calls the overrides with the search text or a
 * card's code, and each one forwards to the promotions store. Each passes the store's result
 * straight back, including the empty optional of a failed query.
 */
#include "frmmm_bar_view.h"

#include "core/fixed.h"
#include "store/base/promotions.h"
#include "terminal/terminal.h"

namespace mvpda {

TFrmMm_bar_view::TFrmMm_bar_view(Terminal& terminal, QWidget* parent)
    : TCardListForm(terminal, QStringLiteral("FrmMm_bar_view"),
                    {.table = QStringLiteral("mm_bar"),
                     .nothingToSend = QStringLiteral("행사잡은 데이타 없음"),
                     .sending = QStringLiteral("행사 데이타 전송중..  "),
                     .result = FixedResult(QStringLiteral("행사 데이타 전송완료.."),
                                           QStringLiteral("행사 데이타 전송실패.."))},
                    parent) {
    setWindowTitle(QStringLiteral("행사내역 조회"));
}

// A failed query gives nullopt, so the base can tell it from an empty list. Each promotion becomes
// a card keyed by item code and titled by name, with three lines: start date, end date and the
// sale price formatted by NumToStr.
std::optional<QList<TCardListForm::Card>> TFrmMm_bar_view::Cards(const QString& text) {
    const std::optional<QList<ListedPromotion>> promotions = ListPromotions(database(), text);
    if (!promotions)
        return std::nullopt;
    QList<Card> cards;
    for (const ListedPromotion& p : *promotions)
        cards << Card{p.itemCd,
                      p.itemNm,
                      {QStringLiteral("시작일 : ") + p.fromDate,
                       QStringLiteral("종료일 : ") + p.toDate,
                       QStringLiteral("행사가 : ") + NumToStr(p.sale)}};
    return cards;
}

std::optional<qint64> TFrmMm_bar_view::Count(const QString& text) {
    return CountPromotions(database(), text);
}

bool TFrmMm_bar_view::DeleteCard(const QString& code) {
    return DeletePromotion(database(), code);
}

QString TFrmMm_bar_view::DeleteAllQuestion() const {
    return QStringLiteral("행사상품 전체를 삭제하시겠습니까?");
}

bool TFrmMm_bar_view::DeleteAll() {
    return DeleteAllPromotions(database());
}

} // namespace mvpda
