#pragma once

#include <QHash>
#include <QList>
#include <QString>

// A cell of a workbook as its sheet's XML holds it.
struct XlsxCell {
    QString type;   // the t attribute: empty for a number, "inlineStr", "s", "str", ...
    QString value;  // the number, or the text of an inline string as Excel reads it
    QString format; // the number format of its style, empty for General
    bool bold = false;
};

struct XlsxSheet {
    QString name;
    QHash<QString, XlsxCell> cells; // by reference: "A1"
    int rows = 0;                   // the last row holding a cell
    QString frozenAt;               // the top-left cell of the frozen pane; empty when none
    QString autoFilter;             // its range; empty when none
    QList<double> widths;           // of the columns given a width
};

// An .xlsx file read back, with minizip and the XML of its parts.
struct XlsxBook {
    QString problem; // empty when the file was read
    QList<XlsxSheet> sheets;
    int formulas = 0; // <f> elements in any of its parts
};

XlsxBook ReadXlsx(const QString& file);
