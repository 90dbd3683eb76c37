#pragma once

#include "shell/form.h"

#include <memory>

namespace Ui {
class TFrmMm_com;
}

namespace mvpda {

// The vendor lookup: searches mm_com by a piece of the vendor code or name. In choosing mode
// "선택" makes the selected vendor the program's current one (settings com_cd and com_nm,
// DialogConfirmed); in browsing mode the list can only be looked at.
class TFrmMm_com : public TForm {
    Q_OBJECT

public:
    explicit TFrmMm_com(QWidget* parent = nullptr);
    ~TFrmMm_com() override;

    // Set by the opener before the screen is shown: purchase screens choose, menus browse.
    void SetChoosing(bool choosing);

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void b_queryClick();
    void e_find_cdChange(const QString& text);
    void e_find_cdEnter();
    void StringGrid1Click();
    void b_firstClick();
    void b_priorClick();
    void b_nextClick();
    void b_lastClick();
    void b_okClick();
    void b_keyClick();
    void b_closeClick();
    void ShowSearchCount();
    void clearList();
    void showMode();

    std::unique_ptr<Ui::TFrmMm_com> ui;
    bool choosing_ = true;
};

} // namespace mvpda
