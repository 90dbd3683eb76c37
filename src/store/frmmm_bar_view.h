#pragma once

#include "store/cardlistform.h"

namespace mvpda {

// The promotion list: every promotion of mm_bar (recorded here or received from the PC) as a
// card with its dates and sale price. Deletes one or all and sends them all to the PC.
class TFrmMm_bar_view : public TCardListForm {
    Q_OBJECT

public:
    explicit TFrmMm_bar_view(Terminal& terminal, QWidget* parent = nullptr);

protected:
    std::optional<QList<Card>> Cards(const QString& text) override;
    std::optional<qint64> Count(const QString& text) override;
    bool DeleteCard(const QString& code) override;
    QString DeleteAllQuestion() const override;
    bool DeleteAll() override;
};

} // namespace mvpda
