#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

// Runs `action` on the dialog named `name` as soon as it is shown, so that a test can answer a
// modal dialog that the code under test opens with exec(). Returns a flag that turns true once
// the action ran.
inline std::shared_ptr<bool> whenShown(const QString& name, std::function<void(QDialog*)> action,
                                       int timeoutMs = 10000) {
    auto ran = std::make_shared<bool>(false);
    auto* poll = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        *waited += 10;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (dialog && dialog->isVisible() && dialog->objectName() == name) {
                poll->stop();
                poll->deleteLater();
                *ran = true;
                action(dialog);
                return;
            }
        }
        if (*waited >= timeoutMs) {
            qWarning("whenShown: %s was not shown", qPrintable(name));
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(10);
    return ran;
}
