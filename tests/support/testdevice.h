#pragma once

#include "core/ini.h"
#include "core/settings.h"
#include "terminal/terminal.h"

#include <QDir>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>
#include <utility>

// A device root in a temporary folder with a terminal for it, started as the program starts it.
// Settings can be written to mvPda.ini before the start.
class TestDevice {
public:
    using Setting = std::pair<const char*, QString>;

    TestDevice() { reset(); }

    QString root() const { return dir_->path(); }
    mvpda::Terminal& terminal() { return *terminal_; }
    mvpda::Database& db() { return terminal_->database(); }
    mvpda::SharedState& shared() { return terminal_->shared(); }
    const mvpda::SettingsRecord& settings() const { return terminal_->settings(); }

    // A new, empty device root and a terminal that has not started.
    void reset() {
        terminal_.reset();
        dir_ = std::make_unique<QTemporaryDir>();
        terminal_ = std::make_unique<mvpda::Terminal>();
    }

    // Writes settings where the terminal will read them at its start.
    bool writeSettings(std::initializer_list<Setting> settings) {
        const QString userDir = dir_->filePath(QStringLiteral("Flash Disk/Mivo/User"));
        if (!QDir().mkpath(userDir))
            return false;
        for (const auto& [key, value] : settings)
            if (!mvpda::IniWrite(QDir(userDir).filePath(QStringLiteral("mvPda.ini")),
                                 mvpda::CommonSection, QLatin1String(key), value))
                return false;
        return true;
    }

    // Starts the terminal; false when its start reported anything.
    bool start(std::initializer_list<Setting> settings = {}) {
        return writeSettings(settings) && !terminal_->Start(root());
    }

    // Ends the terminal, as the program ends; a new one that has not started takes its place.
    void stop() {
        terminal_.reset();
        terminal_ = std::make_unique<mvpda::Terminal>();
    }
    // A new terminal started on the same device root, as after a restart of the program.
    std::optional<mvpda::Terminal::StartError> restart() {
        stop();
        return terminal_->Start(root());
    }

    // A setting as the settings file holds it; "missing" when it holds none.
    QString storedSetting(const char* key) const {
        return mvpda::IniRead(terminal_->NativePath(terminal_->paths().settingsFile),
                              mvpda::CommonSection, QLatin1String(key), QStringLiteral("missing"));
    }

    // The event log's files of the device.
    QStringList logFiles() const {
        return QDir(terminal_->NativePath(terminal_->paths().logDir)).entryList(QDir::Files);
    }
    void removeLogFiles() const {
        const QDir logDir(terminal_->NativePath(terminal_->paths().logDir));
        for (const QString& file : logDir.entryList(QDir::Files))
            QDir(logDir).remove(file);
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<mvpda::Terminal> terminal_;
};
