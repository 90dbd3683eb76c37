#pragma once

#include "server/office/masterimport.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

namespace mvpda::server {

// A master file the office checked, kept until it confirms the import: the file itself (a copy
// in the keeper's folder, named by a random id) and how it was checked.
struct CheckedImport {
    QString id;
    QString user;     // who checked it; only they may import it
    QString fileName; // as the browser named it, for the page
    ImportRequest request;
    QDateTime checkedAt;
    quint64 serial = 0; // the order of the checks, which the clock may not tell apart
};

// The checked files waiting for their confirmation. A user has at most one: a new check drops
// the one before. Files wait at most an hour and only a few are kept at once; the oldest go
// first. Safe to use from several threads.
class CheckedImports {
public:
    static constexpr int MaxKept = 8;
    static constexpr qint64 KeptSeconds = 60 * 60;

    // `folder` is the server's own; made when missing.
    explicit CheckedImports(QString folder);
    ~CheckedImports();
    CheckedImports(const CheckedImports&) = delete;
    CheckedImports& operator=(const CheckedImports&) = delete;

    // Keeps a copy of `file` for `user`, checked as `request` says (its file is replaced by the
    // copy); the id to confirm it by, or no value when the copy could not be made.
    std::optional<QString> keep(const QString& user, const QString& file, const QString& fileName,
                                ImportRequest request);
    // The import `user` checked under `id`, taken out of the keeper: the caller imports it and
    // then calls drop(). No value for an unknown id, another user's or one that expired.
    std::optional<CheckedImport> take(const QString& user, const QString& id);
    // Removes a taken import's file.
    static void drop(const CheckedImport& import);
    int size() const;

private:
    void dropExpired(const QDateTime& now); // with mutex_ held

    const QString folder_;
    mutable QMutex mutex_;
    QHash<QString, CheckedImport> kept_;
    quint64 checks_ = 0;
};

} // namespace mvpda::server
