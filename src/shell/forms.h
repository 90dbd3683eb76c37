#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace mvpda {

class TForm;
class Terminal;

inline const char TagProperty[] = "Tag";
inline constexpr int TagKeypadLabel = 200; // purple label button that opens the keypad
inline constexpr int TagButtonFace = 0;
inline constexpr int TagOwnFont = 99;

int TagOf(const QWidget* widget);

// Lays a work form out (240 x 340, buttons on their frames, title-bar colour, fonts, work
// mode) and shows it modally; returns when it closes.
void ShowForm(TForm* form);
// The layout steps of ShowForm without showing.
void LayoutForm(QDialog* form, Terminal& terminal);
// Puts every speed button on the frame named "s_" + its name without the two-letter prefix.
void PlaceButtons(QWidget* form);
void ApplyFonts(QWidget* form);
// True when an open form has that object name, letter case aside.
bool FormExists(const QString& name);
QDialog* FindOpenForm(const QString& name);

// Paints the form's title bar `p_top`: dark blue while connected, red while not.
void PaintTitleBar(QWidget* form, bool connected);
void PaintAllTitleBars(bool connected);

} // namespace mvpda
