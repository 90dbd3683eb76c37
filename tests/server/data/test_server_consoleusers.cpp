/*
 * Tests the console user functions on a fresh ServerFixture for each test. Users are added through
 * add at the fixture's fixed time, and signed in through signIn one day later. hashOf reads the
 * stored hash back. libsodium is initialised once so the test can make its own weaker hash and
 * check whether a hash needs making again.
 */
#include "server/data/consoleusers.h"
#include "server/data/schema.h"
#include "server/serverfixture.h"

#include <QTest>

#include <sodium.h>

using namespace mvpda;
using namespace Qt::StringLiterals;

// The office console's users as the database keeps them: a password hash (Argon2id) only, found
// again from the name and password alone, listed without the hash, rehashed when weaker than the
// server makes them now, and removed by name.
class TestServerConsoleUsers : public QObject {
    Q_OBJECT
    std::unique_ptr<ServerFixture> server;
    // The creation time; sign-ins are stamped one day later, which the sign-in and list tests
    // check.
    const QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(11, 0));

    server::ConsoleUserAdded add(const QString& name, const QString& password,
                                 const QString& store = {}) {
        return server::AddConsoleUser(server->db(), name, store, password, now);
    }
    std::optional<server::ConsoleUser> signIn(const QString& name, const QString& password) {
        // The same fixture database is given for both database arguments.
        return server::SignInConsoleUser(server->db(), server->db(), name, password,
                                         now.addDays(1));
    }
    // Empty when there is no row or the read fails.
    QString hashOf(const QString& name) {
        const auto read = server->db().SelectRecords(
            u"select password_hash from console_users where name = ?"_s, {name});
        return read && read->size() == 1 ? read->first().value(0).toString() : QString();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(sodium_init() >= 0); }
    void init() { server = std::make_unique<ServerFixture>(); }
    void cleanup() { server.reset(); }

    // A database made before the console had users gets their table as the server starts.
    void earlierDatabasesGetTheTable() {
        // Dropping the table imitates an older database; the schema call must create it again
        // before a user can be added.
        QVERIFY(server->db().ExecSql(server->db().QyInsert, u"drop table console_users"_s));
        QVERIFY(server::CreateServerSchema(server->db(), server->target()));
        QCOMPARE(add(u"office"_s, u"office-password"_s), server::ConsoleUserAdded::Added);
    }

    void namesAndPasswords_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<server::ConsoleUserAdded>("added");
        using Added = server::ConsoleUserAdded;
        QTest::newRow("plain") << u"office"_s << u"12345678"_s << Added::Added;
        QTest::newRow("korean name and password")
            << u"본사_사무실"_s << u"비밀번호는여덟글자"_s << Added::Added;
        // 128 Hangul characters pass and 129 letters fail, so the password limit counts
        // characters.
        QTest::newRow("128 characters") << u"a"_s << QString(128, u'가') << Added::Added;
        // Seven characters fail while "12345678" passes, so the least is eight.
        QTest::newRow("7 characters") << u"b"_s << u"1234567"_s << Added::BadPassword;
        QTest::newRow("129 characters") << u"c"_s << QString(129, u'x') << Added::BadPassword;
        QTest::newRow("empty password") << u"d"_s << QString() << Added::BadPassword;
        QTest::newRow("name with a space") << u"office pc"_s << u"12345678"_s << Added::BadName;
        QTest::newRow("empty name") << QString() << u"12345678"_s << Added::BadName;
        QTest::newRow("65 letters") << QString(65, u'a') << u"12345678"_s << Added::BadName;
        QTest::newRow("quote") << u"o'fc"_s << u"12345678"_s << Added::BadName;
    }
    void namesAndPasswords() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(server::ConsoleUserAdded, added);
        QCOMPARE(add(name, password), added);
        // Only an accepted user leaves a row; every refusal stores nothing.
        QCOMPARE(server->count(u"console_users"_s),
                 qint64(added == server::ConsoleUserAdded::Added ? 1 : 0));
        // Every accepted name and password can sign in straight away.
        if (added == server::ConsoleUserAdded::Added)
            QCOMPARE(signIn(name, password)->name, name);
    }

    void onlyTheRightPasswordSignsIn() {
        QCOMPARE(add(u"office"_s, u"office-password"_s, u"S1"_s), server::ConsoleUserAdded::Added);
        // A taken name is refused even with another password and no store.
        QCOMPARE(add(u"office"_s, u"other-password"_s), server::ConsoleUserAdded::NameTaken);
        const QString hash = hashOf(u"office"_s);
        // The stored value is an Argon2id hash string, and the password text does not appear in
        // it.
        QVERIFY2(hash.startsWith(u"$argon2id$"_s), qPrintable(hash));
        QVERIFY(!hash.contains(u"office-password"_s));

        const std::optional<server::ConsoleUser> user = signIn(u"office"_s, u"office-password"_s);
        QVERIFY(user);
        QCOMPARE(user->store, u"S1"_s);
        // The sign-in, one day after creation, stores that time and returns it with the user.
        QCOMPARE(user->lastSignInAt, u"2026-12-17 11:00:00"_s);
        // The wrong passwords differ by a missing last character, by case, by a trailing space, by
        // being empty, or are SQL text.
        for (const QString& wrong : {u"office-passwor"_s, u"Office-password"_s,
                                     u"office-password "_s, QString(), u"' or 1=1 --"_s})
            QVERIFY2(!signIn(u"office"_s, wrong), qPrintable(wrong));
        QVERIFY(!signIn(u"nobody"_s, u"office-password"_s));
        // A name the name rules refuse finds nobody.
        QVERIFY(!signIn(u"office pc"_s, u"office-password"_s));
    }

    // A hash made at a lower cost than the server's is made again at the next sign-in.
    void weakerHashesAreMadeAgain() {
        QCOMPARE(add(u"office"_s, u"office-password"_s), server::ConsoleUserAdded::Added);
        char weak[crypto_pwhash_STRBYTES];
        // Hashes the 15-byte password at the lowest costs libsodium allows, so it is weaker than
        // the server's hash.
        QCOMPARE(crypto_pwhash_str(weak, "office-password", 15, crypto_pwhash_OPSLIMIT_MIN,
                                   crypto_pwhash_MEMLIMIT_MIN),
                 0);
        QVERIFY(server->db().ExecSql(server->db().QyInsert,
                                     u"update console_users set password_hash = ?"_s,
                                     {QString::fromLatin1(weak)}));
        // A wrong password leaves the weak hash as it was; the hash is made again only after a
        // sign-in succeeds.
        QVERIFY(!signIn(u"office"_s, u"wrong-password"_s));
        QCOMPARE(hashOf(u"office"_s), QString::fromLatin1(weak));
        QVERIFY(signIn(u"office"_s, u"office-password"_s));
        const QByteArray made = hashOf(u"office"_s).toLatin1();
        QVERIFY(made != weak);
        // Zero means the new hash needs no rehash at the interactive costs.
        QCOMPARE(crypto_pwhash_str_needs_rehash(made.constData(),
                                                crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                crypto_pwhash_MEMLIMIT_INTERACTIVE),
                 0);
        // The new hash still accepts the same password.
        QVERIFY(signIn(u"office"_s, u"office-password"_s));
    }

    void listShowsNamesStoresAndTimesNeverHashes() {
        add(u"office"_s, u"office-password"_s);
        add(u"gangnam"_s, u"gangnam-password"_s, u"S1"_s);
        QVERIFY(signIn(u"office"_s, u"office-password"_s));
        const auto users = server::ConsoleUsers(server->db());
        QVERIFY(users);
        QCOMPARE(users->size(), 2);
        // gangnam is listed before office although office was added first.
        QCOMPARE(users->at(0).name, u"gangnam"_s);
        QCOMPARE(users->at(0).store, u"S1"_s);
        QVERIFY(users->at(0).lastSignInAt.isEmpty());
        QCOMPARE(users->at(1).name, u"office"_s);
        QVERIFY(users->at(1).store.isEmpty());
        QCOMPARE(users->at(1).createdAt, u"2026-12-16 11:00:00"_s);
        QCOMPARE(users->at(1).lastSignInAt, u"2026-12-17 11:00:00"_s);
    }

    void passwordsChangeAndUsersGo() {
        add(u"office"_s, u"office-password"_s);
        // "short" is under eight characters, so it is refused as it would be when adding.
        QCOMPARE(server::SetConsolePassword(server->db(), u"office"_s, u"short"_s),
                 server::ConsoleUserChanged::BadPassword);
        QCOMPARE(server::SetConsolePassword(server->db(), u"office"_s, u"new-password"_s),
                 server::ConsoleUserChanged::Changed);
        QVERIFY(!signIn(u"office"_s, u"office-password"_s));
        QVERIFY(signIn(u"office"_s, u"new-password"_s));
        // Changing the password of a name with no row reports Unknown.
        QCOMPARE(server::SetConsolePassword(server->db(), u"nobody"_s, u"new-password"_s),
                 server::ConsoleUserChanged::Unknown);

        QCOMPARE(server::RemoveConsoleUser(server->db(), u"office"_s),
                 server::ConsoleUserRemoved::Removed);
        // A removed user can no longer sign in, and removing it a second time reports Unknown.
        QVERIFY(!signIn(u"office"_s, u"new-password"_s));
        QCOMPARE(server::RemoveConsoleUser(server->db(), u"office"_s),
                 server::ConsoleUserRemoved::Unknown);
    }
};

QTEST_GUILESS_MAIN(TestServerConsoleUsers)
#include "test_server_consoleusers.moc"
