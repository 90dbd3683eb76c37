/*
 * Shared layout and lookup steps for the fixed-size forms. LayoutForm sizes a form, gives it the
 * button face colour, moves speed buttons onto their placeholder frames, paints the title bar by
 * the link state, sets the fonts and applies the work mode; ShowForm does all that and then runs
 * the form modally. Buttons are told apart by their integer "Tag" property. Open forms are found
 * among the top-level widgets by object name, and title bars are recognised by the frame named
 * p_top.
 */
#include "forms.h"

#include "form.h"
#include "terminal/terminal.h"
#include "workmode.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QToolButton>

namespace mvpda {

namespace {

const QColor Purple(128, 0, 128);
const QColor TitleConnected(0, 0, 160);
const QColor TitleDisconnected(255, 0, 0);
const QString FontFamily = QStringLiteral("Gulim");
// The handheld's system font size, which the forms are laid out for; desktops and other
// platforms default to larger ones, which would cut the forms' texts short.
constexpr int FormPointSize = 9;

} // namespace

void PaintTitleBar(QWidget* form, bool connected) {
    // Widgets without a p_top frame are left alone, which lets PaintAllTitleBars pass every
    // top-level widget, dialog or not.
    auto* bar = form->findChild<QFrame*>(QStringLiteral("p_top"));
    if (!bar)
        return;
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, connected ? TitleConnected : TitleDisconnected);
    bar->setPalette(palette);
    bar->setBackgroundRole(QPalette::Window);
    // Without auto-fill the frame would not paint the Window colour behind its children.
    bar->setAutoFillBackground(true);
}

int TagOf(const QWidget* widget) {
    // A widget without the property gives an invalid variant, which toInt turns into 0, the value
    // of TagButtonFace.
    return widget->property(TagProperty).toInt();
}

void LayoutForm(QDialog* form, Terminal& terminal) {
    form->setFixedSize(240, 340);
    QPalette face = form->palette();
    // The form's background takes the colour of the button face.
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    form->setPalette(face);
    PlaceButtons(form);
    PaintTitleBar(form, terminal.link().Connected());
    ApplyFonts(form);
    ApplyWorkMode(terminal.settings());
}

void ShowForm(TForm* form) {
    LayoutForm(form, form->terminal());
    // QPointer becomes null if that window is deleted while the form is running, so the check
    // below cannot touch a deleted window.
    const QPointer<QWidget> before = QApplication::activeWindow();
    form->exec();
    // Screens focus an edit and press keys with PressKey right after a form closes; those keys
    // go to the active window, which not every window system gives back at once.
    if (before && before->isVisible()) {
        before->activateWindow();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void PlaceButtons(QWidget* form) {
    for (QToolButton* button : form->findChildren<QToolButton*>()) {
        const int tag = TagOf(button);
        if (tag == TagKeypadLabel) {
            QPalette palette = button->palette();
            palette.setColor(QPalette::Button, Purple);
            palette.setColor(QPalette::ButtonText, Qt::white);
            button->setPalette(palette);
            button->setAutoFillBackground(true);
        } else if (tag == TagButtonFace) {
            button->setPalette(QApplication::palette(button));
        }
        // For example button "b_ok" is placed on frame "s_ok"; mid(2) drops the first two
        // characters whatever they are.
        auto* shape = form->findChild<QFrame*>(QStringLiteral("s_") + button->objectName().mid(2));
        if (!shape)
            continue;
        // Geometry is relative to the parent, so the button must share the frame's parent before
        // the frame's rectangle can be copied.
        if (button->parentWidget() != shape->parentWidget()) {
            const bool hidden = button->isHidden();
            button->setParent(shape->parentWidget());
            button->setVisible(!hidden); // a new parent hides it; a caller's hiding stays
        }
        // The one-pixel inset keeps the frame's edge visible around the button, and lowering the
        // frame keeps it behind.
        button->setGeometry(shape->geometry().adjusted(1, 1, -1, -1));
        shape->lower();
    }
}

void ApplyFonts(QWidget* form) {
    QFont font = form->font();
    font.setFamilies({FontFamily, QStringLiteral("NanumGothic")});
    font.setPointSize(FormPointSize);
    form->setFont(font);
    for (QToolButton* button : form->findChildren<QToolButton*>()) {
        // TagOwnFont buttons keep their whole font; every other button gets the family but keeps
        // its own size and style.
        if (TagOf(button) == TagOwnFont)
            continue;
        QFont own = button->font();
        own.setFamilies({FontFamily, QStringLiteral("NanumGothic")});
        button->setFont(own);
    }
}

QDialog* FindOpenForm(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        // Only visible dialogs count: a form that still exists but is hidden is not found.
        if (dialog && dialog->isVisible() &&
            dialog->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return dialog;
    }
    return nullptr;
}

bool FormExists(const QString& name) {
    return FindOpenForm(name) != nullptr;
}

void PaintAllTitleBars(bool connected) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        PaintTitleBar(widget, connected);
}

} // namespace mvpda
