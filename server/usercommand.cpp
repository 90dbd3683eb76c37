/*
 * Carries out the console-user commands of the server binary: add, list, remove and change
 * password. RunUserCommand() dispatches on the action, and each handler turns the user store's
 * result into a message and an exit code: 0 on success, and 1 through fail() otherwise. Passwords
 * come from newPassword(), which asks twice with echo off when standard input is a terminal and
 * otherwise reads a single line from it. Every message goes through ConsoleText before it is
 * written as UTF-8.
 */
#include "usercommand.h"

#include "core/database.h"
#include "server/base/serverlog.h"
#include "server/data/consoleusers.h"

#include <QDateTime>

#include <cstdio>
#include <optional>

#include <termios.h>
#include <unistd.h>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// A longer line is read only up to its first 4095 bytes; the rest stays in standard input for the
// next read.
constexpr int MaxLineBytes = 4096;

int fail(const QString& message) {
    // Writes the message to stderr after the program name and returns the exit code 1, so handlers
    // can end with "return fail(…)".
    std::fprintf(stderr, "mvpda-server: %s\n", ConsoleText(message).toUtf8().constData());
    return 1;
}

QByteArray console(const QString& text) {
    return ConsoleText(text).toUtf8();
}

// A line of standard input without its line end; no value at its end.
std::optional<QString> readLine() {
    char buffer[MaxLineBytes];
    // No value at end of file or on a read error that comes before any character.
    if (!std::fgets(buffer, sizeof buffer, stdin))
        return std::nullopt;
    QByteArray line(buffer);
    // Strips both kinds of line end, so a line ending in CR LF loses both characters.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

std::optional<QString> askHidden(const char* prompt, const termios& shown) {
    std::fprintf(stderr, "%s", prompt);
    std::fflush(stderr);
    termios hidden = shown;
    hidden.c_lflag &= ~tcflag_t(ECHO);
    // TCSAFLUSH throws away input typed before the prompt, so text typed ahead is not taken as the
    // password. Echo is turned off for this one read only, and the saved settings are restored
    // even when the read fails.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    const std::optional<QString> line = readLine();
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &shown);
    // Prints the line end that the user's Enter key did not echo.
    std::fprintf(stderr, "\n");
    return line;
}

// The new password, or the reason there is none.
std::optional<QString> newPassword(QString& problem) {
    termios shown{};
    // When tcgetattr fails on a terminal, input falls back to a single line. The second prompt is
    // shown only after a first answer.
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &shown) == 0) {
        const std::optional<QString> first = askHidden("password: ", shown);
        const std::optional<QString> second =
            first ? askHidden("the password again: ", shown) : std::nullopt;
        if (!first || !second) {
            problem = u"no password given"_s;
            return std::nullopt;
        }
        if (*first != *second) {
            problem = u"the two passwords differ; nothing changed"_s;
            return std::nullopt;
        }
        return first;
    }
    // Read without confirmation and taken as given, even when empty; the length is left to the
    // store, whose BadPassword result is reported with the BadPassword text.
    const std::optional<QString> line = readLine();
    if (!line) {
        problem = u"no password on standard input"_s;
        return std::nullopt;
    }
    return line;
}

// Built once from the store's length limits and shared by add and changePassword.
const QString BadPassword =
    u"a password is %1 to %2 characters"_s.arg(MinPasswordLength).arg(MaxPasswordLength);

int add(Database& db, const QString& name, const QString& store) {
    QString problem;
    const std::optional<QString> password = newPassword(problem);
    if (!password)
        return fail(problem);
    // The current time is passed in as the user's creation time.
    switch (AddConsoleUser(db, name, store, *password, QDateTime::currentDateTime())) {
    case ConsoleUserAdded::Added:
        std::fprintf(stdout, "user %s added (%s)\n", console(name).constData(),
                     store.isEmpty() ? "every store" : console(u"store "_s + store).constData());
        return 0;
    case ConsoleUserAdded::BadName:
        return fail(u"\"%1\" cannot name a user"_s.arg(name));
    case ConsoleUserAdded::BadPassword:
        return fail(BadPassword);
    case ConsoleUserAdded::NameTaken:
        return fail(u"a user named \"%1\" exists already"_s.arg(name));
    // Failed, and any value not listed, falls through to the general message after the switch.
    case ConsoleUserAdded::Failed:
        break;
    }
    return fail(u"cannot store the user"_s);
}

int changePassword(Database& db, const QString& name) {
    QString problem;
    const std::optional<QString> password = newPassword(problem);
    if (!password)
        return fail(problem);
    switch (SetConsolePassword(db, name, *password)) {
    case ConsoleUserChanged::Changed:
        std::fprintf(stdout, "password of %s changed\n", console(name).constData());
        return 0;
    case ConsoleUserChanged::Unknown:
        return fail(u"no user named \"%1\""_s.arg(name));
    case ConsoleUserChanged::BadPassword:
        return fail(BadPassword);
    case ConsoleUserChanged::Failed:
        break;
    }
    return fail(u"cannot store the password"_s);
}

int list(Database& db) {
    const auto users = ConsoleUsers(db);
    if (!users)
        return fail(u"cannot read the users"_s);
    if (users->isEmpty())
        std::fprintf(stdout, "no users\n");
    // Tab-separated; a user with an empty store is shown with the label "전체", and one who never
    // signed in with "never".
    for (const ConsoleUser& user : *users)
        std::fprintf(
            stdout, "%s\t%s\tcreated %s\tlast sign-in %s\n", console(user.name).constData(),
            console(user.store.isEmpty() ? u"전체"_s : user.store).constData(),
            console(user.createdAt).constData(),
            user.lastSignInAt.isEmpty() ? "never" : console(user.lastSignInAt).constData());
    return 0;
}

int remove(Database& db, const QString& name) {
    switch (RemoveConsoleUser(db, name)) {
    case ConsoleUserRemoved::Removed:
        std::fprintf(stdout, "user %s removed\n", console(name).constData());
        return 0;
    case ConsoleUserRemoved::Unknown:
        return fail(u"no user named \"%1\""_s.arg(name));
    case ConsoleUserRemoved::Failed:
        break;
    }
    return fail(u"cannot remove the user"_s);
}

} // namespace

// Only add uses `store`; the other actions work on users of any store.
int RunUserCommand(Database& db, const UserCommand& command, const QString& store) {
    switch (command.action) {
    case UserCommand::Action::Add:
        return add(db, command.name, store);
    case UserCommand::Action::List:
        return list(db);
    case UserCommand::Action::Remove:
        return remove(db, command.name);
    case UserCommand::Action::Password:
        return changePassword(db, command.name);
    }
    // Reached only for an action value outside the enum.
    return 1;
}

} // namespace mvpda::server
