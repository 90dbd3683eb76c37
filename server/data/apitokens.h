#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <optional>

namespace mvpda {
class Database;
}

namespace mvpda::server {

class PageDatabase;

// The tokens programs of the office present to the server's API. Only a hash of each is stored:
// the token itself is shown once, when it is made.
struct ApiToken {
    QString name;
    bool readOnly = true;
    QString createdAt;  // "yyyy-MM-dd hh:mm:ss"
    QString lastUsedAt; // empty while it has not been used
};

// The statement that creates the table of the tokens; `schema` qualifies its name.
QString CreateApiTokensTable(const QString& schema = {});

// 1 to 64 letters (Korean ones too), digits, "-", "_" or ".".
bool IsApiTokenName(const QString& name);
// Looks like a token the server made: its prefix and 43 characters of base64url.
bool IsApiTokenText(const QByteArray& token);

enum class ApiTokenAdded { Added, BadName, NameTaken, Failed };
// Makes a token of `name` and stores its hash; `token` is then the token, to be shown once.
ApiTokenAdded AddApiToken(Database& db, const QString& name, bool readOnly, const QDateTime& now,
                          QByteArray& token);
// Every token, by name; no value when the table cannot be read.
std::optional<QList<ApiToken>> ApiTokens(Database& db);
enum class ApiTokenRevoked { Revoked, Unknown, Failed };
ApiTokenRevoked RevokeApiToken(Database& db, const QString& name);
// The stored token the presented one is; no value for an unknown one (or when the table cannot be
// read). Compared in constant time.
std::optional<ApiToken> FindApiToken(Database& db, const QByteArray& token);

// The API's check of a presented token, on the threads that build the pages: reads through the
// pages' connections, which only read, and records when a token was last used through `writes`,
// at most once a minute per token.
class ApiTokenCheck {
public:
    static constexpr qint64 UseRecordedEverySeconds = 60;

    ApiTokenCheck(PageDatabase& reads, PageDatabase& writes) : reads_(reads), writes_(writes) {}
    ApiTokenCheck(const ApiTokenCheck&) = delete;
    ApiTokenCheck& operator=(const ApiTokenCheck&) = delete;

    // Safe to call on several threads at once.
    std::optional<ApiToken> operator()(const QByteArray& token);

private:
    PageDatabase& reads_;
    PageDatabase& writes_;
    QMutex mutex_;                       // of recorded_
    QHash<QString, QDateTime> recorded_; // when each token's use was last recorded
};

} // namespace mvpda::server
