#pragma once

#include "store/base/itemmaster.h"
#include "store/base/promotions.h"

#include <optional>

class QLineEdit;

namespace mvpda {

class Terminal;

// What the promotion entry and the label-print entry share: the lookup of a scanned item with
// its promotion.

struct ItemWithPromotion {
    MasterItem item;
    std::optional<Promotion> promotion;
};

// Asks the PC for the item and reads the master; when the item is there, asks the PC for its
// promotion and reads that. None when the master has no such item. Whether the PC answered or
// not, what the database holds counts.
std::optional<ItemWithPromotion> LookUpItemWithPromotion(Terminal& terminal, const QString& code);

// The edits that show a looked-up item; those a screen does not have are null.
struct ItemEdits {
    QLineEdit* itemNm = nullptr;
    QLineEdit* costPp = nullptr;
    QLineEdit* salePp = nullptr;
    QLineEdit* stockCc = nullptr;
    QLineEdit* unitCd = nullptr;
    QLineEdit* volume = nullptr;
    QLineEdit* evCostPp = nullptr;
    QLineEdit* evSalePp = nullptr;
    QLineEdit* evFromDate = nullptr;
    QLineEdit* evToDate = nullptr;
};

// The edits of a form that has every one of them under its usual name.
template <class UiForm> ItemEdits AllItemEdits(const UiForm& ui) {
    return {.itemNm = ui.e_item_nm,
            .costPp = ui.e_cost_pp,
            .salePp = ui.e_sale_pp,
            .stockCc = ui.e_stock_cc,
            .unitCd = ui.e_unit_cd,
            .volume = ui.e_volume,
            .evCostPp = ui.e_ev_cost_pp,
            .evSalePp = ui.e_ev_sale_pp,
            .evFromDate = ui.e_f_date,
            .evToDate = ui.e_t_date};
}

// Prices and the stock by FormatPrice in `priceWidth` characters; the promotion's edits are left
// as they are when the item has none.
void ShowItemWithPromotion(const ItemEdits& edits, const ItemWithPromotion& found,
                           int priceWidth = EntryPriceWidth);

} // namespace mvpda
