#pragma once

#include "meat/base/exwork.h"
#include "shell/worksend.h"

#include <QString>

namespace mvpda {

// What tells the screens of one kind of work by other firms' barcodes apart: the table, whether
// rows belong to the chosen customer or to none, how scans are classified, the alarm on a
// duplicate, and the texts and titles.
struct ExKind {
    const ExWorkTable& table;
    bool perCustomer; // false: every row carries NoCustomerCode
    QString work;     // "출고", "매입", "재고": in prompts and the send's texts
    ExScanRule scans;
    bool alarmOnDuplicate;
    QString dateTitle;     // the date dialog's
    QString customerTitle; // the customer lookup's, from the entry screen
    QString listTitle;
    QString listScreen;        // the form name of the list
    QString listCustomerTitle; // the customer lookup's, from the list
    QString barcodeHeading;    // the list's barcode column
    QString deleteAllQuestion;

    // Every row of every customer and date, acknowledged by the PC.
    WorkSending sending() const;
};

const ExKind& ExShipmentKind();
const ExKind& ExPurchaseKind();
const ExKind& ExStockKind();

} // namespace mvpda
