/*
 * Drives an open screen as a barcode scanner does and measures each scan. Typing the code is not
 * timed. The clock runs from the Enter key through one round of event processing, and the
 * disk-sync counter is read around the same span. At the first failed check, it stops and returns
 * the times gathered so far with an error.
 */
#include "screenscans.h"

#include "support/uidriver.h"
#include "synccount.h"

#include <QElapsedTimer>

namespace mvpda::bench {

ScanTimes TimeScans(QDialog* form, const QStringList& codes, const ScreenCheck& check,
                    const std::function<void(QDialog*)>& afterScan) {
    ScanTimes times;
    // A screen that never becomes active gives an error and empty ms and syncs.
    if (!QTest::qWaitForWindowActive(form)) {
        times.error = QStringLiteral("%1 did not become active").arg(form->objectName());
        return times;
    }
    auto* field = control<QLineEdit>(form, "e_find_cd");
    for (const QString& code : codes) {
        field->setFocus();
        // Selecting first makes the typed code replace the previous scan's code instead of being
        // added to it.
        field->selectAll();
        typeText(field, code);
        QCoreApplication::processEvents(); // the typed text painted before the clock starts
        const qint64 syncsBefore = DiskSyncs();
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents(); // the updates the scan posted: the screen painted
        // Stored in ms: 2,500,000 ns elapsed gives 2.5.
        times.ms << double(clock.nsecsElapsed()) / 1e6;
        times.syncs << double(DiskSyncs() - syncsBefore);
        // The check runs after the clock and sync count are read, so it is not timed. A failed
        // scan still leaves its time in ms, and afterScan is skipped.
        if (const QString lacking = check(form, code); !lacking.isEmpty()) {
            times.error =
                QStringLiteral("the scan of %1 did not fill the screen: %2").arg(code, lacking);
            return times;
        }
        if (afterScan)
            afterScan(form);
    }
    return times;
}

} // namespace mvpda::bench
