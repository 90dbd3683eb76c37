/*
 * Looks up a scanned item with its promotion and fills a screen's edits with the result.
 * LookUpItemWithPromotion asks the PC link first and then reads the local database, so what the
 * database holds decides the result. ShowItemWithPromotion writes that result into whichever edits
 * the screen supplies.
 */
#include "itementry.h"

#include "link/net/pclink.h"
#include "shell/fittedtext.h"
#include "terminal/terminal.h"

#include <QLineEdit>

namespace mvpda {

namespace {

void show(QLineEdit* edit, const QString& text) {
    // A null edit means the screen has no such field, so it is skipped.
    if (edit)
        ShowFitted(edit, text);
}

} // namespace

std::optional<ItemWithPromotion> LookUpItemWithPromotion(Terminal& terminal, const QString& code) {
    terminal.link().RequestItemFromPc(code);
    std::optional<MasterItem> item = FindMasterItem(terminal.database(), code);
    if (!item)
        return std::nullopt;
    // The promotion is requested only for a code the master knows; an unknown code makes just the
    // one item request.
    terminal.link().RequestPromotionFromPc(code);
    return ItemWithPromotion{std::move(*item), FindPromotion(terminal.database(), code)};
}

void ShowItemWithPromotion(const ItemEdits& edits, const ItemWithPromotion& found, int priceWidth) {
    const MasterItem& item = found.item;
    show(edits.itemNm, item.itemNm);
    show(edits.unitCd, item.unitCd);
    show(edits.volume, item.volume);
    for (const auto& [edit, value] : {std::pair{edits.costPp, item.cost},
                                      {edits.salePp, item.sale},
                                      {edits.stockCc, item.stock}})
        if (edit)
            edit->setText(FormatPrice(value, priceWidth));
    // Without a promotion, the event price and date edits are not written at all.
    if (!found.promotion)
        return;
    const Promotion& promotion = *found.promotion;
    for (const auto& [edit, value] :
         {std::pair{edits.evCostPp, promotion.cost}, {edits.evSalePp, promotion.sale}})
        if (edit)
            edit->setText(FormatPrice(value, priceWidth));
    show(edits.evFromDate, promotion.fromDate);
    show(edits.evToDate, promotion.toDate);
}

} // namespace mvpda
