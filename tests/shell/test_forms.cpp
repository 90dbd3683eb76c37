/*
 * Checks three shell helpers against dialogs built by hand: PlaceButtons, FormExists, and the
 * title-bar painters PaintTitleBar and PaintAllTitleBars. Each test builds a QDialog on the stack
 * and adds child widgets with object names. It calls the helper, then reads visibility, parent,
 * geometry or palette back. The children are owned by the dialog, so all of them go away when the
 * test returns.
 */
#include "shell/forms.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QTest>
#include <QToolButton>

using namespace mvpda;

namespace {

// The button is owned by the form and carries the object name and TagProperty value that
// PlaceButtons works from.
QToolButton* addButton(QDialog& form, const char* name, int tag, QRect where) {
    auto* button = new QToolButton(&form);
    button->setObjectName(QLatin1String(name));
    button->setProperty(TagProperty, tag);
    button->setGeometry(where);
    return button;
}

// The parent may be the form or a nested panel, which sets the coordinate system the placement is
// checked in.
QFrame* addShape(QWidget* parent, const char* name, QRect where) {
    auto* shape = new QFrame(parent);
    shape->setObjectName(QLatin1String(name));
    shape->setGeometry(where);
    return shape;
}

} // namespace

class TestForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // b_ok (tag TagKeypadLabel) is expected to move into the panel and sit one pixel inside s_ok,
    // so 10,10,100,40 becomes 11,11,98,38, painted purple with white text. b_free (tag 1) has no
    // matching shape and keeps its geometry. b_hidden stays hidden even though s_hidden exists.
    void buttonsSitOnTheirShapes() {
        QDialog form;
        auto* panel = new QFrame(&form);
        panel->setGeometry(0, 100, 240, 100);
        addShape(panel, "s_ok", QRect(10, 10, 100, 40));
        QToolButton* ok = addButton(form, "b_ok", TagKeypadLabel, QRect(0, 0, 20, 20));
        QToolButton* free = addButton(form, "b_free", 1, QRect(5, 6, 70, 30));
        addShape(panel, "s_hidden", QRect(10, 60, 100, 30));
        QToolButton* hidden = addButton(form, "b_hidden", 0, QRect(0, 0, 20, 20));
        hidden->hide();
        // Placement runs before show(), so the hidden check proves that placing a button does not
        // make it visible.
        PlaceButtons(&form);
        form.show();
        QVERIFY(ok->isVisible());
        QVERIFY(!hidden->isVisible());
        QCOMPARE(ok->parentWidget(), panel);
        QCOMPARE(ok->geometry(), QRect(11, 11, 98, 38));
        QCOMPARE(ok->palette().color(QPalette::Button), QColor(128, 0, 128));
        QCOMPARE(ok->palette().color(QPalette::ButtonText), QColor(Qt::white));
        QCOMPARE(free->geometry(), QRect(5, 6, 70, 30));
    }

    // The name must match case-insensitively and only while the form is shown. A longer name does
    // not match a prefix, and a closed form is not found even with the exact case.
    void formExistsIgnoresCaseAndClosedForms() {
        QDialog form;
        form.setObjectName(QStringLiteral("FrmCalander"));
        QVERIFY(!FormExists(QStringLiteral("frmcalander")));
        form.show();
        QVERIFY(FormExists(QStringLiteral("frmcalander")));
        QVERIFY(!FormExists(QStringLiteral("FrmCalander2")));
        form.close();
        QVERIFY(!FormExists(QStringLiteral("FrmCalander")));
    }

    // The frame named p_top is the bar: blue 0,0,160 when connected, red 255,0,0 when not.
    // PaintAllTitleBars reaches the shown form without being handed it.
    void titleBarFollowsTheConnection() {
        QDialog form;
        auto* bar = addShape(&form, "p_top", QRect(0, 0, 240, 20));
        form.show();
        PaintTitleBar(&form, true);
        QCOMPARE(bar->palette().color(QPalette::Window), QColor(0, 0, 160));
        PaintAllTitleBars(false);
        QCOMPARE(bar->palette().color(QPalette::Window), QColor(255, 0, 0));
    }
};

QTEST_MAIN(TestForms)
#include "test_forms.moc"
