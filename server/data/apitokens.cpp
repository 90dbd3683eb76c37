/*
 * Manages the API tokens kept in the api_tokens table. A token is 32 random bytes in base64url
 * behind a fixed prefix, and only its hex BLAKE2b hash is stored. A lookup hashes the presented
 * token, selects the row by that hash and compares the hashes again in constant time.
 * ApiTokenCheck wraps the lookup for concurrent callers and writes last_used_at through the write
 * connection. It throttles that write per token name with an in-memory map guarded by a mutex.
 */
#include "apitokens.h"

#include "core/database.h"
#include "pagedatabase.h"

#include <QMutexLocker>
#include <QRegularExpression>
#include <QSqlRecord>

#include <sodium.h>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

const QByteArray TokenPrefix = "mvpda_";
constexpr int TokenBytes = 32;
// 32 bytes are 256 bits, and at 6 bits a character that is 43 base64 characters once the trailing
// "=" is left out.
constexpr int TokenTextLength = 43; // TokenBytes in base64url without padding
constexpr int MaxNameLength = 64;
const QString TimeFormat = u"yyyy-MM-dd hh:mm:ss"_s;

// An unkeyed hash of crypto_generichash_BYTES bytes over the whole token text, its prefix
// included.
QByteArray hashOf(const QByteArray& token) {
    QByteArray hash(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(hash.data()), size_t(hash.size()),
                       reinterpret_cast<const unsigned char*>(token.constData()),
                       size_t(token.size()), nullptr, 0);
    return hash;
}

// Reads each field by column name, so it serves both selects even though they list different
// columns.
ApiToken tokenOf(const QSqlRecord& record) {
    return {record.value(u"name"_s).toString(), record.value(u"read_only"_s).toInt() != 0,
            record.value(u"created_at"_s).toString(), record.value(u"last_used_at"_s).toString()};
}

} // namespace

// An empty schema leaves the table name unqualified; a schema "x" gives x.api_tokens.
QString CreateApiTokensTable(const QString& schema) {
    return u"create table if not exists %1api_tokens (name text primary key, token_hash text not "
           "null unique, read_only integer not null, created_at text not null, last_used_at text)"_s
               .arg(schema.isEmpty() ? QString() : schema + u'.');
}

bool IsApiTokenName(const QString& name) {
    // Counted in code points rather than UTF-16 units, so a character outside the BMP counts once
    // toward the 64.
    const QList<uint> characters = name.toUcs4();
    return !characters.isEmpty() && characters.size() <= MaxNameLength &&
           std::all_of(characters.begin(), characters.end(), [](uint c) {
               return QChar::isLetter(c) || QChar::isDigit(c) || c == '-' || c == '_' || c == '.';
           });
}

bool IsApiTokenText(const QByteArray& token) {
    // Checks the length of 6 + 43 = 49, the prefix, and that the rest uses the base64url alphabet;
    // this filter runs before any hashing or query.
    return token.size() == TokenPrefix.size() + TokenTextLength && token.startsWith(TokenPrefix) &&
           std::all_of(token.begin() + TokenPrefix.size(), token.end(),
                       [](char c) { return std::isalnum(uchar(c)) || c == '-' || c == '_'; });
}

ApiTokenAdded AddApiToken(Database& db, const QString& name, bool readOnly, const QDateTime& now,
                          QByteArray& token) {
    if (!IsApiTokenName(name))
        return ApiTokenAdded::BadName;
    // Checked before the insert so that NameTaken is told apart from Failed; a duplicate that the
    // primary key rejects is reported as Failed.
    const auto known = db.SelectRecords(u"select name from api_tokens where name = ?"_s, {name});
    if (!known)
        return ApiTokenAdded::Failed;
    if (!known->isEmpty())
        return ApiTokenAdded::NameTaken;
    QByteArray random(TokenBytes, Qt::Uninitialized);
    randombytes_buf(random.data(), size_t(random.size()));
    const QByteArray made = TokenPrefix + random.toBase64(QByteArray::Base64UrlEncoding |
                                                          QByteArray::OmitTrailingEquals);
    // The raw random bytes are wiped once they are encoded.
    sodium_memzero(random.data(), size_t(random.size()));
    if (!db.ExecSql(db.QyInsert,
                    u"insert into api_tokens (name, token_hash, read_only, created_at) values "
                    "(?, ?, ?, ?)"_s,
                    {name, QString::fromLatin1(hashOf(made).toHex()), readOnly ? 1 : 0,
                     now.toString(TimeFormat)}))
        return ApiTokenAdded::Failed;
    // token is set only on success and keeps its prior value after any other result.
    token = made;
    return ApiTokenAdded::Added;
}

std::optional<QList<ApiToken>> ApiTokens(Database& db) {
    const auto records = db.SelectRecords(
        u"select name, read_only, created_at, last_used_at from api_tokens order by name"_s);
    if (!records)
        return std::nullopt;
    QList<ApiToken> tokens;
    for (const QSqlRecord& record : *records)
        tokens << tokenOf(record);
    return tokens;
}

ApiTokenRevoked RevokeApiToken(Database& db, const QString& name) {
    // Checked first so that an unknown name is told apart from a failed delete.
    const auto known = db.SelectRecords(u"select name from api_tokens where name = ?"_s, {name});
    if (!known)
        return ApiTokenRevoked::Failed;
    if (known->isEmpty())
        return ApiTokenRevoked::Unknown;
    return db.ExecSql(db.QyInsert, u"delete from api_tokens where name = ?"_s, {name})
               ? ApiTokenRevoked::Revoked
               : ApiTokenRevoked::Failed;
}

std::optional<ApiToken> FindApiToken(Database& db, const QByteArray& token) {
    if (!IsApiTokenText(token))
        return std::nullopt;
    // The hash selects the row, and the stored hash is then compared again with sodium_memcmp so
    // that the final match takes constant time over the hash bytes.
    const QByteArray hash = hashOf(token);
    const auto records = db.SelectRecords(u"select name, token_hash, read_only, created_at, "
                                          "last_used_at from api_tokens where token_hash = ?"_s,
                                          {QString::fromLatin1(hash.toHex())});
    if (!records)
        return std::nullopt;
    for (const QSqlRecord& record : *records) {
        const QByteArray stored =
            QByteArray::fromHex(record.value(u"token_hash"_s).toString().toLatin1());
        // A stored value of the wrong length is skipped rather than compared.
        if (stored.size() == hash.size() &&
            sodium_memcmp(stored.constData(), hash.constData(), size_t(hash.size())) == 0)
            return tokenOf(record);
    }
    return std::nullopt;
}

// Every call reads through reads_, and it writes only when this token's use was not recorded
// within the last 60 seconds.
std::optional<ApiToken> ApiTokenCheck::operator()(const QByteArray& token) {
    std::optional<ApiToken> found = FindApiToken(reads_.connection(), token);
    if (!found)
        return std::nullopt;
    const QDateTime now = QDateTime::currentDateTime();
    {
        const QMutexLocker lock(&mutex_);
        const auto recorded = recorded_.constFind(found->name);
        // A recorded time after now fails the <= check and is recorded again; recorded at 10:00:30
        // with now at 10:01:10 is 40 s, so nothing is written.
        if (recorded != recorded_.constEnd() && recorded->secsTo(now) < UseRecordedEverySeconds &&
            *recorded <= now)
            return found;
        // Bounded: tokens are few, and the entries of revoked ones are dropped at times.
        if (recorded_.size() > 1000)
            recorded_.clear();
        // Recorded under the lock before the update runs, so concurrent checks of one token write
        // once, and the write itself happens outside the lock.
        recorded_.insert(found->name, now);
    }
    Database& db = writes_.connection();
    // The update's result is ignored, so a failed record of use does not refuse the token.
    db.ExecSql(db.QyInsert, u"update api_tokens set last_used_at = ? where name = ?"_s,
               {now.toString(TimeFormat), found->name});
    return found;
}

} // namespace mvpda::server
