#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;

namespace mvpda::bench {

struct ScanTimes {
    QList<double> ms;    // one a scan, in order
    QString error;       // empty when every scan filled the screen
    QList<double> syncs; // the disk syncs of each scan (bench::DiskSyncs), in order
};

// Says what the screen lacks after the scan of `code`; empty when it shows the scan.
using ScreenCheck = std::function<QString(QDialog* form, const QString& code)>;

// Scans each code into the field "e_find_cd" of the open screen as the scanner does (its keys,
// then Enter) and times each from the Enter to the screen handled and painted. After each scan
// `check` looks at the screen, then `afterScan` (untimed) may put things back for the next one.
ScanTimes TimeScans(QDialog* form, const QStringList& codes, const ScreenCheck& check,
                    const std::function<void(QDialog*)>& afterScan = {});

} // namespace mvpda::bench
