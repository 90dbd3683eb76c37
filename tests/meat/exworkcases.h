/*
 * Describes the shipment, purchase and stock screens for other firms' barcodes as ExCase values,
 * so one test body can run against each. Each accessor builds its case once in a function-local
 * static and returns a reference to it, and addExCases adds one data row per case. The fields tell
 * a test which entry and list forms to open, which table and date column to query, whether rows
 * belong to a customer, the work word shown in screen texts and three upload codes.
 */
#pragma once

#include <QMetaType>
#include <QString>
#include <QTest>

// The three kinds of meat work by other firms' barcodes as the tests drive them.
struct ExCase {
    QString entry; // form names
    QString list;
    QString table;
    QString dateColumn;
    // False for stock alone, whose rows carry no customer; tests then expect the placeholder owner
    // instead.
    bool perCustomer;
    QString work;      // "출고", "매입", "재고"
    QString countCode; // upload frames
    QString rowCode;
    QString endCode;
};
// Q_DECLARE_METATYPE lets QTest data columns and QFETCH carry an ExCase.
Q_DECLARE_METATYPE(ExCase)

inline const ExCase& ShipmentCase() {
    static const ExCase c{QStringLiteral("FrmCo_sale_ex"),
                          QStringLiteral("FrmCo_sale_ex_view"),
                          QStringLiteral("co_sale_ex"),
                          QStringLiteral("sale_dt"),
                          true,
                          QStringLiteral("출고"),
                          QStringLiteral("cx06"),
                          QStringLiteral("cx08"),
                          QStringLiteral("cx07")};
    return c;
}

inline const ExCase& PurchaseCase() {
    static const ExCase c{QStringLiteral("FrmDs_Buy"),
                          QStringLiteral("FrmDs_Buy_view"),
                          QStringLiteral("co_buy_ex"),
                          QStringLiteral("buy_dt"),
                          true,
                          QStringLiteral("매입"),
                          QStringLiteral("x76"),
                          QStringLiteral("x78"),
                          QStringLiteral("x77")};
    return c;
}

inline const ExCase& StockCase() {
    static const ExCase c{QStringLiteral("FrmCo_stock_ex"),
                          QStringLiteral("FrmCo_stock_ex_view"),
                          QStringLiteral("co_stock_ex"),
                          QStringLiteral("stock_dt"),
                          false,
                          QStringLiteral("재고"),
                          QStringLiteral("cx12"),
                          QStringLiteral("cx14"),
                          QStringLiteral("cx13")};
    return c;
}

// One data row per kind, tagged with the tag's prefix and the kind's table.
inline void addExCases(const char* tag = "") {
    QTest::addColumn<ExCase>("kind");
    // Rows are named by the tag followed by the table, so with the empty default tag the first row
    // is "co_sale_ex".
    for (const ExCase* c : {&ShipmentCase(), &PurchaseCase(), &StockCase()})
        QTest::newRow(qPrintable(QLatin1String(tag) + c->table)) << *c;
}
