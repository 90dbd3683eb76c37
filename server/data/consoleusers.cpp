/*
 * Keeps the office console's users in the console_users table and checks their passwords with
 * libsodium's Argon2id string hashes. Adding, changing and removing a user first validate their
 * input, then ask exists() whether the name is present, and turn a failed read, a taken name or an
 * unknown name into their own result values before writing. Only the encoded hash string that
 * hashOf() makes is stored. Sign-in reads the row through one connection and writes the sign-in
 * time, plus a new hash when the cost settings have grown, through another. A malformed or unknown
 * name, or a password of the wrong length, is still verified against a random hash so that the
 * reply takes about as long as for a known name.
 */
#include "consoleusers.h"

#include "apitokens.h"
#include "core/database.h"
#include "fieldtext.h"

#include <QSqlRecord>

#include <sodium.h>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// Zero-padded with the largest unit first, so the stored text sorts in the same order as the
// times.
const QString TimeFormat = u"yyyy-MM-dd hh:mm:ss"_s;

// Argon2id at libsodium's interactive cost: a sign-in is waited for, and two page threads may
// check at once on a store's PC.
constexpr unsigned long long HashOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t HashMemory = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// crypto_pwhash_str writes a NUL-terminated string into a buffer of crypto_pwhash_STRBYTES bytes;
// building the result from constData() keeps only the text up to the first NUL, so no trailing
// zero bytes are stored. There is no value when libsodium reports a failure.
std::optional<QByteArray> hashOf(const QString& password) {
    const QByteArray bytes = password.toUtf8();
    QByteArray hash(crypto_pwhash_STRBYTES, '\0');
    if (crypto_pwhash_str(hash.data(), bytes.constData(), size_t(bytes.size()), HashOps,
                          HashMemory) != 0)
        return std::nullopt;
    return QByteArray(hash.constData());
}

// The salt and the cost settings are read from the encoded string itself, so hashes made with
// older settings still verify.
bool matches(const QByteArray& hash, const QString& password) {
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), size_t(bytes.size())) == 0;
}

// What an unknown name's password is checked against, so that it takes a known name's time.
const QByteArray& unknownUsersHash() {
    // Built once, on first use, and kept for the life of the process: 32 random bytes, written as
    // 64 hex characters, hashed at the same cost as a real password so that checking against it
    // costs the same.
    static const QByteArray hash = [] {
        QByteArray random(32, Qt::Uninitialized);
        randombytes_buf(random.data(), size_t(random.size()));
        return hashOf(QString::fromLatin1(random.toHex())).value_or(QByteArray());
    }();
    return hash;
}

// Never reads password_hash, so a record that has the column gives the same user as one that lacks
// it; a NULL time comes out as empty text.
ConsoleUser userOf(const QSqlRecord& record) {
    return {record.value(u"name"_s).toString(), record.value(u"store"_s).toString(),
            record.value(u"created_at"_s).toString(),
            record.value(u"last_sign_in_at"_s).toString()};
}

// There are three outcomes: no value when the select failed, true when a row has the name, and
// false when none does. Callers turn the first into Failed rather than treating it as an unknown
// name.
std::optional<bool> exists(Database& db, const QString& name) {
    const auto known = db.SelectRecords(u"select name from console_users where name = ?"_s, {name});
    if (!known)
        return std::nullopt;
    return !known->isEmpty();
}

} // namespace

// A non-empty schema becomes a prefix such as "sales.console_users". The store defaults to empty
// text, and last_sign_in_at stays NULL until the first sign-in.
QString CreateConsoleUsersTable(const QString& schema) {
    return u"create table if not exists %1console_users (name text primary key, store text not "
           "null default '', password_hash text not null, created_at text, last_sign_in_at text)"_s
               .arg(schema.isEmpty() ? QString() : schema + u'.');
}

// Console names follow exactly the rule for API token names.
bool IsConsoleUserName(const QString& name) {
    return IsApiTokenName(name);
}

bool IsConsolePassword(const QString& password) {
    // Counts code points, not UTF-16 units: eight characters from outside the BMP take 16 units
    // but count as 8.
    const qsizetype length = password.toUcs4().size();
    return length >= MinPasswordLength && length <= MaxPasswordLength;
}

ConsoleUserAdded AddConsoleUser(Database& db, const QString& name, const QString& store,
                                const QString& password, const QDateTime& now) {
    if (!IsConsoleUserName(name))
        return ConsoleUserAdded::BadName;
    if (!IsConsolePassword(password))
        return ConsoleUserAdded::BadPassword;
    // The name is checked before hashing, so a taken name returns NameTaken without spending the
    // hash's time and memory. A row inserted between this check and the insert is refused by the
    // primary key, and that comes back as Failed.
    const std::optional<bool> known = exists(db, name);
    if (!known)
        return ConsoleUserAdded::Failed;
    if (*known)
        return ConsoleUserAdded::NameTaken;
    const std::optional<QByteArray> hash = hashOf(password);
    if (!hash)
        return ConsoleUserAdded::Failed;
    return db.ExecSql(db.QyInsert,
                      u"insert into console_users (name, store, password_hash, created_at) "
                      "values (?, ?, ?, ?)"_s,
                      {name, NotNull(store), QString::fromLatin1(*hash), now.toString(TimeFormat)})
               ? ConsoleUserAdded::Added
               : ConsoleUserAdded::Failed;
}

ConsoleUserChanged SetConsolePassword(Database& db, const QString& name, const QString& password) {
    if (!IsConsolePassword(password))
        return ConsoleUserChanged::BadPassword;
    const std::optional<bool> known = exists(db, name);
    if (!known)
        return ConsoleUserChanged::Failed;
    if (!*known)
        return ConsoleUserChanged::Unknown;
    const std::optional<QByteArray> hash = hashOf(password);
    if (!hash)
        return ConsoleUserChanged::Failed;
    return db.ExecSql(db.QyInsert, u"update console_users set password_hash = ? where name = ?"_s,
                      {QString::fromLatin1(*hash), name})
               ? ConsoleUserChanged::Changed
               : ConsoleUserChanged::Failed;
}

ConsoleUserRemoved RemoveConsoleUser(Database& db, const QString& name) {
    const std::optional<bool> known = exists(db, name);
    if (!known)
        return ConsoleUserRemoved::Failed;
    if (!*known)
        return ConsoleUserRemoved::Unknown;
    return db.ExecSql(db.QyInsert, u"delete from console_users where name = ?"_s, {name})
               ? ConsoleUserRemoved::Removed
               : ConsoleUserRemoved::Failed;
}

// Gives no value when the select fails and an empty list for an empty table. password_hash is
// never selected.
std::optional<QList<ConsoleUser>> ConsoleUsers(Database& db) {
    const auto records = db.SelectRecords(u"select name, store, created_at, last_sign_in_at from "
                                          "console_users order by name"_s);
    if (!records)
        return std::nullopt;
    QList<ConsoleUser> users;
    for (const QSqlRecord& record : *records)
        users << userOf(record);
    return users;
}

std::optional<ConsoleUser> SignInConsoleUser(Database& reads, Database& writes, const QString& name,
                                             const QString& password, const QDateTime& now) {
    // A malformed name never reaches the database. It is treated as an empty result, so it takes
    // the same path as an unknown name.
    const auto records =
        IsConsoleUserName(name)
            ? reads.SelectRecords(u"select name, store, password_hash, created_at, "
                                  "last_sign_in_at from console_users where name = ?"_s,
                                  {name})
            : std::optional<QList<QSqlRecord>>(QList<QSqlRecord>());
    // A failed read, an unknown name and a password of the wrong length each spend one
    // verification against the random hash, so each takes about as long as a wrong password for a
    // known name. The verification's result is ignored.
    if (!records || records->isEmpty() || !IsConsolePassword(password)) {
        matches(unknownUsersHash(), password);
        return std::nullopt;
    }
    // The hash was stored as Latin-1 text of an ASCII string, so converting it back gives the same
    // bytes.
    const QByteArray hash = records->first().value(u"password_hash"_s).toString().toLatin1();
    if (!matches(hash, password))
        return std::nullopt;
    ConsoleUser user = userOf(records->first());
    user.lastSignInAt = now.toString(TimeFormat);
    QString statement = u"update console_users set last_sign_in_at = ?"_s;
    QVariantList values{user.lastSignInAt};
    // The check is non-zero when the stored hash was made with other limits than HashOps and
    // HashMemory. The password just verified is then hashed again and saved in the same update. If
    // that new hash fails, only the time is written.
    if (crypto_pwhash_str_needs_rehash(hash.constData(), HashOps, HashMemory) != 0)
        if (const std::optional<QByteArray> stronger = hashOf(password)) {
            statement += u", password_hash = ?"_s;
            values << QString::fromLatin1(*stronger);
        }
    values << user.name;
    // The user is returned whatever this write gives. If the write fails, the table keeps the old
    // last_sign_in_at while the returned user already holds the new time.
    writes.ExecSql(writes.QyInsert, statement + u" where name = ?"_s, values);
    return user;
}

} // namespace mvpda::server
