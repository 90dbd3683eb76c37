#pragma once

#include "shell/worklistform.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace Ui {
class TCardListForm;
}

namespace mvpda {

// A list of recorded items, one card per line whose first two lines are the barcode and the
// item name, narrowed by a piece of the code or of the name. The selected card can be deleted,
// all cards deleted, and every recorded row sent to the PC. The screen says what its cards hold
// and how its rows are deleted.
class TCardListForm : public TWorkListForm {
    Q_OBJECT

public:
    ~TCardListForm() override;

protected:
    struct Card {
        QString code;
        QString name;
        QStringList lines; // after the barcode and the name
    };

    TCardListForm(Terminal& terminal, const QString& formName, WorkSending sending,
                  QWidget* parent);

    // The cards the search text finds, in the order of the names; no value when the query
    // failed.
    virtual std::optional<QList<Card>> Cards(const QString& text) = 0;
    // How many rows the search text finds; no value when the query failed.
    virtual std::optional<qint64> Count(const QString& text) = 0;
    virtual bool DeleteCard(const QString& code) = 0;

    void FormShow() override;
    void b_queryClick() override;
    QString DeleteQuestion() const override;
    bool DeleteSelected() override;

private:
    void FillCards(const QList<Card>& cards);
    void ShowCount();
    void StringGrid1Click();
    void b_inputKeyClick();
    void b_ok2Click();
    void focusSearch();

    std::unique_ptr<Ui::TCardListForm> ui;
    QString SelectedCode;
    QString SelectedName;
};

} // namespace mvpda
