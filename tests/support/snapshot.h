#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Saves a picture of the widget as <name>.png into the folder named by MVPDA_SNAPSHOTS, so that
// a developer can look at the screens the tests drive. Does nothing when the variable is unset.
inline void saveSnapshot(QWidget* widget, const QString& name) {
    const QString folder = qEnvironmentVariable("MVPDA_SNAPSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
