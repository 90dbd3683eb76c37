#pragma once

#include "shell/worklistform.h"

#include <memory>

namespace Ui {
class TFrmDs_Stock_view;
}

namespace mvpda {

// The carcass count list: date and production label of every counted label, narrowed to one
// label by the search field, with the count of all rows. Deletes one row at once or all rows
// after a question, and sends every row to the PC by itself, so that it works without the entry
// screen too.
class TFrmDs_Stock_view : public TWorkListForm {
    Q_OBJECT

public:
    explicit TFrmDs_Stock_view(Terminal& terminal, QWidget* parent = nullptr);
    ~TFrmDs_Stock_view() override;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void b_queryClick() override;
    QString DeleteQuestion() const override;
    bool DeleteSelected() override;
    QString DeleteAllQuestion() const override;
    bool DeleteAll() override;

private:
    // Every row of every date goes, also when the search left the list empty.
    void deleteAllRows();
    void ShowCount();
    void fitColumns();
    QString selectedCell(int column) const;

    std::unique_ptr<Ui::TFrmDs_Stock_view> ui;
};

} // namespace mvpda
