#pragma once

#include "shell/dialogs.h"
#include "shell/frmmain.h"
#include "shell/screens.h"
#include "support/testdevice.h"
#include "support/uidriver.h"

#include <QTest>

#include <functional>
#include <initializer_list>
#include <memory>

// A terminal started as the program starts it (main menu, then the common dialogs) and
// connected to the PC on the port.
class RunningTerminal {
public:
    ~RunningTerminal() {
        if (main)
            stop();
    }
    // Writes the port and the settings, starts and waits for the connection; a failed step
    // fails the test.
    void start(quint16 port, std::initializer_list<TestDevice::Setting> settings = {}) {
        QVERIFY(device.writeSettings({{"srv_port", QString::number(port)}}));
        QVERIFY(device.writeSettings(settings));
        main = std::make_unique<mvpda::TFrmMain>(device.terminal(), device.root());
        QVERIFY(main->startResult() == mvpda::TFrmMain::Start::Running);
        mvpda::CreateCommonDialogs(device.terminal());
        QTRY_VERIFY_WITH_TIMEOUT(device.terminal().link().Connected(), 5000);
    }
    // The program's end, and a fresh device root for the next test.
    void stop() {
        mvpda::DestroyCommonDialogs();
        main.reset();
        device.reset();
    }

    // Opens the screen, runs `work` on it once it is shown and closes it with "닫기" unless
    // `work` did.
    template <class TScreen>
    void workOn(const QString& name, const std::function<void(QDialog*)>& work) {
        onShown(name, [&](QDialog* form) {
            work(form);
            if (form->isVisible())
                tap(form, "b_close");
        });
        mvpda::OpenForm<TScreen>(device.terminal(), name);
    }

    TestDevice device;
    std::unique_ptr<mvpda::TFrmMain> main;
};
