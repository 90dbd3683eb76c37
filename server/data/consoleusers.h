#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace mvpda {
class Database;
}

namespace mvpda::server {

// Who may sign in to the office console. Only a hash of each password is stored (Argon2id).
struct ConsoleUser {
    QString name;
    QString store;        // the store the user sees; empty: every store of the database
    QString createdAt;    // "yyyy-MM-dd hh:mm:ss"
    QString lastSignInAt; // empty before the first sign-in
};

// The statement that creates the table of the users; `schema` qualifies its name.
QString CreateConsoleUsersTable(const QString& schema = {});

// 1 to 64 letters (Korean ones too), digits, "-", "_" or ".".
bool IsConsoleUserName(const QString& name);
inline constexpr int MinPasswordLength = 8;
inline constexpr int MaxPasswordLength = 128;
// 8 to 128 characters.
bool IsConsolePassword(const QString& password);

enum class ConsoleUserAdded { Added, BadName, BadPassword, NameTaken, Failed };
ConsoleUserAdded AddConsoleUser(Database& db, const QString& name, const QString& store,
                                const QString& password, const QDateTime& now);
enum class ConsoleUserChanged { Changed, Unknown, BadPassword, Failed };
ConsoleUserChanged SetConsolePassword(Database& db, const QString& name, const QString& password);
enum class ConsoleUserRemoved { Removed, Unknown, Failed };
ConsoleUserRemoved RemoveConsoleUser(Database& db, const QString& name);
// Every user, by name; no value when the table cannot be read.
std::optional<QList<ConsoleUser>> ConsoleUsers(Database& db);

// The user whose name and password these are; no value otherwise (an unknown name takes as long
// to check as a wrong password). Reads through `reads` and records the sign-in through `writes`,
// with a new hash when the stored one was made weaker than the server makes them now. Takes
// about a tenth of a second and 64 MiB while it runs.
std::optional<ConsoleUser> SignInConsoleUser(Database& reads, Database& writes, const QString& name,
                                             const QString& password, const QDateTime& now);

} // namespace mvpda::server
