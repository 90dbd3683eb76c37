#pragma once

#include "shell/worklistform.h"

#include <memory>

namespace Ui {
class TFrmStock_view;
}

namespace mvpda {

// The stock count list: per counted item its name, the computer stock, the counted quantity
// and the difference, narrowed to one item by its code. Deletes one item's count or all
// counts, and sends every count to the PC.
class TFrmStock_view : public TWorkListForm {
    Q_OBJECT

public:
    explicit TFrmStock_view(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmStock_view() override;

protected:
    void FormShow() override;

    void b_queryClick() override;
    QString DeleteQuestion() const override;
    bool DeleteSelected() override;
    QString DeleteAllQuestion() const override;
    bool DeleteAll() override;

private:
    void ShowCount();
    void fitColumns();
    QString selectedCell(int column) const;

    std::unique_ptr<Ui::TFrmStock_view> ui;
};

} // namespace mvpda
