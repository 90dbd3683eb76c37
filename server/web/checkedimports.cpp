/*
 * Keeps copies of checked master files until their user confirms the import, with one mutex
 * guarding the map. keep() copies the file under a random id, then drops expired entries, the
 * user's earlier entry and, while the keeper is full, the entry with the lowest serial. take()
 * hands an entry out once and only to its user, leaving its file for the caller to remove with
 * drop(). The destructor removes the files of all entries still kept.
 */
#include "checkedimports.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// 128 random bits in hexadecimal: nobody guesses another's id.
QString randomId() {
    quint32 words[4];
    // Four 32-bit words make 16 bytes, and toHex turns them into 32 lowercase hex digits, the form
    // isId accepts.
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex());
}

bool isId(const QString& text) {
    // Rejects malformed ids, uppercase included, before any lock is taken or map lookup is made.
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

} // namespace

CheckedImports::CheckedImports(QString folder) : folder_(std::move(folder)) {
    QDir().mkpath(folder_);
}

CheckedImports::~CheckedImports() {
    for (const CheckedImport& import : std::as_const(kept_))
        drop(import);
}

std::optional<QString> CheckedImports::keep(const QString& user, const QString& file,
                                            const QString& fileName, ImportRequest request) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString id = randomId();
    const QString copy = QDir(folder_).filePath(id);
    // The copy is made before locking, so a slow copy does not hold up other threads; if it fails,
    // nothing in the keeper changes.
    if (!QFile::copy(file, copy))
        return std::nullopt;
    request.file = copy;
    const QMutexLocker lock(&mutex_);
    dropExpired(now);
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (it->user == user) {
            drop(*it);
            it = kept_.erase(it);
        } else {
            ++it;
        }
    }
    // With MaxKept at 8, the loop leaves at most 7 entries, so after the insert there are at most
    // 8.
    while (kept_.size() >= MaxKept) {
        const auto oldest =
            std::min_element(kept_.begin(), kept_.end(),
                             [](const auto& a, const auto& b) { return a.serial < b.serial; });
        drop(*oldest);
        kept_.erase(oldest);
    }
    // The serial grows with every keep, so it orders two checks made within the same clock
    // reading.
    kept_.insert(id, CheckedImport{id, user, fileName, std::move(request), now, ++checks_});
    return id;
}

std::optional<CheckedImport> CheckedImports::take(const QString& user, const QString& id) {
    if (!isId(id))
        return std::nullopt;
    const QMutexLocker lock(&mutex_);
    dropExpired(QDateTime::currentDateTimeUtc());
    const auto it = kept_.constFind(id);
    if (it == kept_.cend() || it->user != user)
        return std::nullopt;
    // Copied out and then erased, so a second take with the same id gets nothing.
    CheckedImport import = *it;
    kept_.erase(it);
    return import;
}

void CheckedImports::drop(const CheckedImport& import) {
    QFile::remove(import.request.file);
}

int CheckedImports::size() const {
    const QMutexLocker lock(&mutex_);
    return int(kept_.size());
}

void CheckedImports::dropExpired(const QDateTime& now) {
    for (auto it = kept_.begin(); it != kept_.end();) {
        // An entry expires once 3600 seconds or more have passed since its check.
        if (it->checkedAt.secsTo(now) >= KeptSeconds) {
            drop(*it);
            it = kept_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace mvpda::server
