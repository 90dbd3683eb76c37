#include "ini.h"

#include <QFile>
#include <QFileInfo>

// Narrow UTF-8 text only: no wide-character conversion layer is needed.
#define SI_NO_CONVERSION
// Debian's header holds the template definitions behind this switch.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace mvpda {

namespace {

// SimpleIni wants a local 8-bit path; Qt knows how names map to the file system.
std::string localPath(const QString& file) {
    return QFile::encodeName(file).toStdString();
}

} // namespace

QString IniRead(const QString& file, const QString& section, const QString& key,
                const QString& fallback) {
    if (key.isEmpty())
        return fallback;
    CSimpleIniA ini(true);
    if (!QFileInfo(file).isFile() || ini.LoadFile(localPath(file).c_str()) < 0)
        return fallback;
    const char* value =
        ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    if (!value)
        return fallback;
    return QString::fromUtf8(value).trimmed();
}

bool IniWrite(const QString& file, const QString& section, const QString& key,
              const QString& value) {
    CSimpleIniA ini(true);
    const std::string path = localPath(file);
    const QFileInfo info(file);
    if (info.exists() && (!info.isFile() || ini.LoadFile(path.c_str()) < 0))
        return false;
    if (ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(),
                     value.toUtf8().constData()) < 0)
        return false;
    return ini.SaveFile(path.c_str(), false) >= 0;
}

} // namespace mvpda
