#pragma once

#include <QString>

class QAbstractButton;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace mvpda {

// A master that a lookup screen searches by a piece of its code or of its name. The list shows
// the code and `listedName` (the name, or a part of it), in the order of `listedName`.
struct LookupMaster {
    const char* table;
    const char* code;
    const char* name;
    const char* listedName;

    // Lists the matches of `text` (every row for an empty text); false on a database error.
    bool fill(QTableWidget* grid, const QString& text) const;
    // "검색 건수 : " and the number of matches; 0 when they cannot be counted.
    QString countText(const QString& text) const;
};

// "검색 건수 : " and the count.
QString SearchCountText(qint64 count);

// A lookup opened to choose offers its `b_ok` (on its frame); one opened to browse hides it.
void ShowChoosing(QAbstractButton* ok, QWidget* okFrame, bool choosing);
// Selects the search text once the tap that focused the edit has placed its caret.
void SelectSearchText(QLineEdit* edit);
// Makes the chosen code and name the current ones (settings and loaded settings) and confirms
// the dialog. A settings file that cannot be written is said and nothing is chosen.
bool StoreChoice(const char* codeKey, const QString& code, const char* nameKey,
                 const QString& name);

} // namespace mvpda
