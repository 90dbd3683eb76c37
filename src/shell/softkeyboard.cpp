#include "softkeyboard.h"

#include "dialogs.h"
#include "keys.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QInputMethod>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QtMath>

namespace mvpda {

namespace {

const char* const PanelSource = "qrc:/mvpda/keyboard/panel.qml";

bool softKeyboardWanted = false;

// The keyboard's one view, moved into whichever screen is typed on while it is shown. The view
// is loaded on the first request, so that a terminal that never shows it does not pay for it.
class SoftKeyboard : public QObject {
public:
    static SoftKeyboard* instance() {
        static QPointer<SoftKeyboard> keyboard;
        if (!keyboard && softKeyboardWanted && qApp)
            keyboard = new SoftKeyboard(qApp);
        return keyboard;
    }

    bool load() {
        if (view_)
            return true;
        if (failed_)
            return false;
        view_ = new QQuickWidget;
        view_->setObjectName(QStringLiteral("softKeyboard"));
        // Taps on the keys leave the focus in the field they type into.
        view_->setFocusPolicy(Qt::NoFocus);
        view_->setResizeMode(QQuickWidget::SizeRootObjectToView);
        view_->setSource(QUrl(QLatin1String(PanelSource)));
        if (view_->status() != QQuickWidget::Ready) {
            for (const QQmlError& error : view_->errors())
                qWarning().noquote() << "mvpda: on-screen keyboard:" << error.toString();
            delete view_;
            failed_ = true;
            return false;
        }
        // Only "입력키" and the screens open the keyboard, not a tap on a field.
        qApp->setAutoSipEnabled(false);
        return true;
    }

    // Shows the view in the screen of the focused field while the keyboard is shown.
    void place() {
        if (!view_)
            return;
        QWidget* field = QApplication::focusWidget();
        QWidget* host = field ? field->window() : nullptr;
        if (!QGuiApplication::inputMethod()->isVisible() || !host) {
            view_->hide();
            return;
        }
        if (host != host_)
            moveInto(host);
        // The keyboard's height follows its width.
        view_->rootObject()->setWidth(host->width());
        const int height = qCeil(view_->rootObject()->implicitHeight());
        const QRect bottom(0, host->height() - height, host->width(), height);
        const QRect fieldArea(field->mapTo(host, QPoint(0, 0)), field->size());
        view_->setGeometry(fieldArea.intersects(bottom) ? QRect(0, 0, host->width(), height)
                                                        : bottom);
        view_->show();
        view_->raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == host_ && view_) {
            // A closing screen gives the view back before it is freed with its children.
            if (event->type() == QEvent::Hide)
                moveInto(nullptr);
            else if (event->type() == QEvent::Resize)
                place();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit SoftKeyboard(QObject* parent) : QObject(parent) {
        connect(QGuiApplication::inputMethod(), &QInputMethod::visibleChanged, this,
                &SoftKeyboard::place);
        connect(qApp, &QGuiApplication::focusObjectChanged, this, &SoftKeyboard::place);
    }

    void moveInto(QWidget* host) {
        if (host_)
            host_->removeEventFilter(this);
        host_ = host;
        view_->hide();
        view_->setParent(host);
        if (host)
            host->installEventFilter(this);
    }

    QPointer<QQuickWidget> view_;
    QPointer<QWidget> host_;
    bool failed_ = false;
};

} // namespace

void UseSoftKeyboard() {
    qputenv("QT_IM_MODULE", "qtvirtualkeyboard");
    // Inside the terminal's own screens rather than a window of its own over the whole display.
    qputenv("QT_VIRTUALKEYBOARD_DESKTOP_DISABLE", "1");
    qputenv("QT_VIRTUALKEYBOARD_STYLE", "mvpda");
    qputenv("QT_VIRTUALKEYBOARD_LAYOUT_PATH", "qrc:/mvpda/keyboard/layouts");
    // Drawn by the processor: a handheld, a VNC display and the tests have no GPU to count on.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    softKeyboardWanted = true;
}

bool SoftKeyboardVisible() {
    return QGuiApplication::inputMethod()->isVisible();
}

void ShowSip(bool visible) {
    if (!visible) {
        QGuiApplication::inputMethod()->hide();
        return;
    }
    SoftKeyboard* keyboard = SoftKeyboard::instance();
    if (!keyboard || !keyboard->load())
        return;
    // A keyboard loaded just now learns here which field has the focus; until then its keys
    // would type nowhere.
    QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
    QGuiApplication::inputMethod()->show();
}

void ToggleSip() {
    if (SoftKeyboardVisible()) {
        ShowSip(false);
        return;
    }
    ShowSip(true);
    if (!SoftKeyboardVisible())
        ShowMsg(QStringLiteral("화상 키보드가 설치되어 있지 않습니다.\r\n"
                               "(qt6-virtualkeyboard-plugin)"),
                false);
}

} // namespace mvpda
