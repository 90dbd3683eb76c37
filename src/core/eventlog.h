#pragma once

#include <QString>

namespace mvpda {

// The daily log of the Log folder: one file per day ("yyyymmdd.log"), each line
// "hh:mm:ss : text" + CR LF.
class EventLog {
public:
    void setFolder(const QString& nativeFolder) { folder_ = nativeFolder; }
    // False when the file cannot be opened or written.
    bool write(const QString& text) const;

private:
    QString folder_;
};

} // namespace mvpda
