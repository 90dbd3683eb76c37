/*
 * Helpers shared by lookup screens. LookupMaster builds select and count statements on its table
 * and runs them on Database1's shared QySelect query, finishing it after use. A non-empty search
 * text adds a clause that matches it anywhere in the code or the name. StoreChoice writes two
 * settings, reloads Settings and then sets DialogConfirmed.
 */
#include "lookup.h"

#include "core/appdb.h"
#include "core/fixed.h"
#include "core/globals.h"
#include "core/settings.h"
#include "dialogs.h"
#include "loadsettings.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTableWidget>

namespace mvpda {

namespace {

// An empty text adds no where clause, so every row matches; otherwise the clause has two
// placeholders.
QString condition(const LookupMaster& master, const QString& text) {
    if (text.isEmpty())
        return QString();
    // Only the column names go into the statement text; the search text goes in as bound
    // parameters.
    return QStringLiteral(" where %1 like ? or %2 like ?")
        .arg(QLatin1String(master.code), QLatin1String(master.name));
}

QVariantList patterns(const QString& text) {
    if (text.isEmpty())
        return {};
    // For example, "12" becomes "%12%" for both placeholders, so it matches anywhere in the code
    // or the name.
    const QString pattern = u'%' + text + u'%';
    return {pattern, pattern};
}

} // namespace

bool LookupMaster::fill(QTableWidget* grid, const QString& text) const {
    Database& db = Database1();
    if (!db.OpenQuery(
            db.QySelect,
            QStringLiteral("select %1, %2 from %3")
                    .arg(QLatin1String(code), QLatin1String(listedName), QLatin1String(table)) +
                condition(*this, text) + QStringLiteral(" order by ") + QLatin1String(listedName),
            patterns(text)))
        return false;
    // The row count is not known beforehand, so the grid grows by one row per fetched record.
    for (int row = 0; db.QySelect.next(); ++row) {
        grid->setRowCount(row + 1);
        grid->setItem(row, 0, new QTableWidgetItem(db.QySelect.value(0).toString()));
        grid->setItem(row, 1, new QTableWidgetItem(db.QySelect.value(1).toString()));
    }
    // finish releases the result so that the shared QySelect can be reused.
    db.QySelect.finish();
    return true;
}

QString LookupMaster::countText(const QString& text) const {
    qint64 count = 0;
    Database& db = Database1();
    if (db.OpenQuery(db.QySelect,
                     QStringLiteral("select count(*) from ") + QLatin1String(table) +
                         condition(*this, text),
                     patterns(text))) {
        // A failed open or an empty result leaves the count at 0.
        if (db.QySelect.next())
            count = db.QySelect.value(0).toLongLong();
        db.QySelect.finish();
    }
    return SearchCountText(count);
}

QString SearchCountText(qint64 count) {
    return QStringLiteral("검색 건수 : ") + NumToStr(Fixed::fromWhole(count));
}

void ShowChoosing(QAbstractButton* ok, QWidget* okFrame, bool choosing) {
    ok->setText(choosing ? QStringLiteral("선택") : QStringLiteral("-"));
    // A hidden button is also disabled so that it cannot be triggered while browsing.
    ok->setEnabled(choosing);
    ok->setVisible(choosing);
    okFrame->setVisible(choosing);
}

void SelectSearchText(QLineEdit* edit) {
    // Queued so that it runs after the tap that focused the edit has been handled.
    QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
}

bool StoreChoice(const char* codeKey, const QString& code, const char* nameKey,
                 const QString& name) {
    // The code is written first. If either write fails, the function returns before reloading, so
    // Settings and DialogConfirmed are left as they were.
    if (!WriteSetting(QLatin1String(codeKey), code) ||
        !WriteSetting(QLatin1String(nameKey), name)) {
        ShowMsg(QStringLiteral("설정을 저장할 수 없습니다."), false);
        return false;
    }
    // Reloading keeps the in-memory Settings and the main menu's mode label in step with the file.
    LoadSettings();
    DialogConfirmed = true;
    return true;
}

} // namespace mvpda
