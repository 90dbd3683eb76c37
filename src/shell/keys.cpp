/*
 * Maps the few Windows virtual-key codes from keys.h to Qt key events. PressKey posts a press and
 * a release to the focused widget, to be delivered later. PressKeyIn sends both to a given widget
 * at once. A code without a mapping yields key 0, and then nothing is sent.
 */
#include "keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace mvpda {

namespace {

struct KeyOf {
    int key = 0;
    QString text;
};

KeyOf qtKey(int virtualKey) {
    if (virtualKey >= '0' && virtualKey <= '9')
        return {Qt::Key_0 + (virtualKey - '0'), QString(QChar(virtualKey))};
    switch (virtualKey) {
    case VK_BACK:
        return {Qt::Key_Backspace, QString()};
    case VK_RETURN:
        return {Qt::Key_Return, QStringLiteral("\r")};
    case VK_ESCAPE:
        return {Qt::Key_Escape, QString()};
    case VK_PERIOD:
        return {Qt::Key_Period, QStringLiteral(".")};
    default:
        return {};
    }
}

} // namespace

void PressKey(int virtualKey) {
    const KeyOf key = qtKey(virtualKey);
    QWidget* target = QApplication::focusWidget();
    if (!key.key || !target)
        return;
    // Each event is heap-allocated because postEvent queues it and Qt deletes it after delivery.
    QApplication::postEvent(target,
                            new QKeyEvent(QEvent::KeyPress, key.key, Qt::NoModifier, key.text));
    QApplication::postEvent(target,
                            new QKeyEvent(QEvent::KeyRelease, key.key, Qt::NoModifier, key.text));
}

void PressKeyIn(QWidget* target, int virtualKey) {
    const KeyOf key = qtKey(virtualKey);
    if (!key.key || !target)
        return;
    // Stack events are enough here because sendEvent delivers them before returning.
    QKeyEvent press(QEvent::KeyPress, key.key, Qt::NoModifier, key.text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key.key, Qt::NoModifier, key.text);
    QApplication::sendEvent(target, &release);
}

void ShowTaskBar(bool) {}

} // namespace mvpda
