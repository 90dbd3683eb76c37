#include "pagedatabase.h"

#include "core/database.h"

namespace mvpda::server {

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 MappedBytes = qint64(256) << 20;

} // namespace

PageDatabase::PageDatabase(ServerDatabase target, ServerLog log, bool writes)
    : target_(std::move(target)), log_(std::move(log)), writes_(writes) {}

PageDatabase::~PageDatabase() {
    // The threads that built pages have ended and closed theirs; this one closes its own.
    if (connections_.hasLocalData())
        connections_.setLocalData(nullptr);
}

Database& PageDatabase::connection() {
    if (!connections_.hasLocalData()) {
        auto* db = new Database(u"pages-%1-%2"_s.arg(quintptr(this)).arg(++opened_),
                                [log = log_](const QString& statement) {
                                    log(u"web page statement failed: "_s + statement);
                                    return true;
                                });
        OpenServerDatabase(*db, target_, writes_ ? QString() : u"QSQLITE_OPEN_READONLY"_s);
        db->setConnectionLog([log = log_](const QString& line) {
            log(u"web pages' "_s + line);
            return true;
        });
        // A page may read and sort every row of a kind: mapped into memory, the file is read
        // from the system's cache without a copy into the connection's small one, and the
        // sorts stay in memory.
        if (target_.location.engine != Engine::Postgres)
            for (const QString& pragma :
                 {u"pragma mmap_size = %1"_s.arg(MappedBytes), u"pragma temp_store = memory"_s})
                if (db->OpenQuery(db->QySelect, pragma))
                    db->QySelect.finish();
        connections_.setLocalData(db);
    }
    return *connections_.localData();
}

} // namespace mvpda::server
