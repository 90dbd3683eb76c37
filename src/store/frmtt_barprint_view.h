#pragma once

#include "store/cardlistform.h"

namespace mvpda {

// The list of barcode-label print requests (tt_barprint) as cards of code and name. Deletes one
// or all and sends them all to the PC for printing.
class TFrmTt_BarPrint_view : public TCardListForm {
    Q_OBJECT

public:
    explicit TFrmTt_BarPrint_view(Terminal& terminal, QWidget* parent = nullptr);

protected:
    std::optional<QList<Card>> Cards(const QString& text) override;
    std::optional<qint64> Count(const QString& text) override;
    bool DeleteCard(const QString& code) override;
    QString DeleteAllQuestion() const override;
    bool DeleteAll() override;
};

} // namespace mvpda
