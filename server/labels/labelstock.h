#pragma once

#include <QRectF>

namespace mvpda::server::labels {

// The label stock the sheet is laid out for, in millimetres: A4 with 21 labels of 63.5 x 38.1 mm,
// 3 across and 7 down, as the common "21 per sheet" stock is cut. Printed at actual size the
// labels fall on the cut stock; on plain paper they can be cut out along the same lines.
struct LabelStock {
    double pageWidth = 210;
    double pageHeight = 297;
    double left = 7.2;  // the side margin
    double top = 15.15; // the top margin
    double labelWidth = 63.5;
    double labelHeight = 38.1;
    double across = 66.0; // from one label's left edge to the next one's
    double down = 38.1;   // from one label's top edge to the next one's
    int columns = 3;
    int rows = 7;

    int perPage() const { return columns * rows; }
    // The label at `indexOnPage`, from 0, row by row.
    QRectF labelRect(int indexOnPage) const {
        const int column = indexOnPage % columns;
        const int row = indexOnPage / columns;
        return {left + column * across, top + row * down, labelWidth, labelHeight};
    }
};

} // namespace mvpda::server::labels
