#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QTableWidget;

namespace mvpda {

// One line of a one-column list of cards: the lines shown, and the code and name of its row.
struct GridCard {
    QString code;
    QString name;
    QStringList lines;
};

// Draws each card's lines one below the other; a card's line is as high as its lines need.
void SetUpCardGrid(QTableWidget* grid);
// Replaces the cards and selects the first. A long line widens the column past the list;
// otherwise the column fills it.
void FillCardGrid(QTableWidget* grid, const QList<GridCard>& cards);
// The code and name of the selected card (lines left empty); none when no card is selected.
std::optional<GridCard> CurrentCard(const QTableWidget* grid);

} // namespace mvpda
