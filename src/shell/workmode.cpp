/*
 * Applies the work mode from the settings to those menu screens that currently exist as top-level
 * widgets. For each form, Menus lists the controls to enable first and then those to disable when
 * mart_fg is set or when it is clear. Enabling first lets one call switch modes for the controls
 * in both lists.
 */
#include "workmode.h"

#include "core/settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QWidget>

namespace mvpda {

namespace {

struct ScreenModes {
    const char* form;
    std::initializer_list<const char*> enabledFirst;
    std::initializer_list<const char*> offInStoreMode;
    std::initializer_list<const char*> offInMeatMode;
};

const ScreenModes Menus[] = {
    {"FrmMain", {"b_sale", "b_buy", "b_stock", "b_event"}, {"b_sale"}, {"b_event"}},
    {"FrmSelect",
     {"b_sale", "b_buy", "b_stock", "b_cust", "b_mm_items", "b_com", "b_id_mst"},
     {"b_sale", "b_cust", "b_id_mst"},
     {"b_bar_prn"}},
    {"FrmToPc",
     {"b_sale", "b_buy", "b_stock", "b_DelSale", "b_DelBuy", "b_DelStock", "b_Bargarn",
      "b_DelBargarn", "b_BarPrint", "b_DelBarPrint"},
     {"b_sale", "b_DelSale"},
     {"b_Bargarn", "b_DelBargarn", "b_BarPrint", "b_DelBarPrint"}},
    {"FrmGetDb",
     {"e_mm_item", "e_id_mst", "e_mm_com", "e_mm_cust", "e_part_cd"},
     {"e_id_mst", "e_mm_cust", "e_part_cd"},
     {}},
};

// A screen counts as soon as it exists: ShowForm applies the mode before the form is shown.
QWidget* findMenu(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return widget;
    return nullptr;
}

void setEnabled(QWidget* form, const char* name, bool enabled) {
    // A control name the form lacks is skipped without a message.
    if (auto* control = form->findChild<QWidget*>(QLatin1String(name)))
        control->setEnabled(enabled);
}

} // namespace

void ApplyWorkMode(const SettingsRecord& settings) {
    for (const ScreenModes& screen : Menus) {
        QWidget* form = findMenu(screen.form);
        if (!form)
            continue;
        for (const char* name : screen.enabledFirst)
            setEnabled(form, name, true);
        // For FrmMain with mart_fg set, b_sale is disabled and b_buy, b_stock and b_event stay
        // enabled; with it clear, b_event is disabled instead.
        for (const char* name : settings.mart_fg ? screen.offInStoreMode : screen.offInMeatMode)
            setEnabled(form, name, false);
        // Only in this mode and only on FrmGetDb are e_id_mst and e_mm_cust unchecked, and only
        // where they are check boxes.
        if (settings.mart_fg && QLatin1String(screen.form) == QLatin1String("FrmGetDb"))
            for (const char* name : {"e_id_mst", "e_mm_cust"})
                if (auto* box = form->findChild<QCheckBox*>(QLatin1String(name)))
                    box->setChecked(false);
    }
}

} // namespace mvpda
