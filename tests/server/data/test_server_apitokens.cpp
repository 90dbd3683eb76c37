/*
 * Tests the API token functions on a fresh ServerFixture for each test. The add helper returns the
 * token text, or an empty array when adding fails. Tokens are then looked up, listed, revoked and
 * checked through ApiTokenCheck. libsodium is initialised once before all tests.
 */
#include "server/data/apitokens.h"
#include "server/data/pagedatabase.h"
#include "server/data/schema.h"
#include "server/serverfixture.h"

#include <QTest>

#include <sodium.h>

using namespace mvpda;
using namespace Qt::StringLiterals;

// The API's tokens as the database keeps them: made at random, stored as a hash only, found
// again from the token alone, listed without it and revoked by name.
class TestServerApiTokens : public QObject {
    Q_OBJECT
    std::unique_ptr<ServerFixture> server;
    // A fixed time, so the stored creation time can be compared with exact text.
    const QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(11, 0));

    // Any outcome other than Added gives an empty array, so a caller that passes the result on
    // looks up empty input.
    QByteArray add(const QString& name, bool readOnly = false) {
        QByteArray token;
        if (server::AddApiToken(server->db(), name, readOnly, now, token) !=
            server::ApiTokenAdded::Added)
            return {};
        return token;
    }
    QString lastUsed(const QString& name) {
        const auto read = server->db().SelectRecords(
            u"select coalesce(last_used_at, '<null>') from api_tokens where name = ?"_s, {name});
        return read && read->size() == 1 ? read->first().value(0).toString() : u"<none>"_s;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(sodium_init() >= 0); }
    void init() { server = std::make_unique<ServerFixture>(); }
    void cleanup() { server.reset(); }

    // A database made before the API had tokens gets their table as the server starts.
    void earlierDatabasesGetTheTable() {
        // Dropping the table imitates an older database; the schema call must create it again for
        // the add and the lookup to succeed.
        QVERIFY(server->db().ExecSql(server->db().QyInsert, u"drop table api_tokens"_s));
        QVERIFY(server::CreateServerSchema(server->db(), server->target()));
        QVERIFY(server::FindApiToken(server->db(), add(u"office"_s)));
    }

    void names_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << u"office-pc"_s << true;
        QTest::newRow("dots and underscores") << u"erp_sync.2"_s << true;
        QTest::newRow("korean") << u"본사_재고"_s << true;
        // Sixty-four Hangul characters pass and sixty-five letters fail, so the limit counts
        // characters, not encoded bytes.
        QTest::newRow("64 letters") << QString(64, u'가') << true;
        QTest::newRow("65 letters") << QString(65, u'a') << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("space") << u"office pc"_s << false;
        QTest::newRow("slash") << u"office/pc"_s << false;
        QTest::newRow("quote") << u"o'pc"_s << false;
        QTest::newRow("control") << u"pc\n"_s << false;
        // A right-to-left override is refused even though it is not an ASCII control character.
        QTest::newRow("direction mark") << u"pc\u202e"_s << false;
    }
    void names() {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        // The name check and the add agree: a name the check refuses comes back from the add as
        // BadName.
        QCOMPARE(server::IsApiTokenName(name), valid);
        QByteArray token;
        QCOMPARE(server::AddApiToken(server->db(), name, false, now, token),
                 valid ? server::ApiTokenAdded::Added : server::ApiTokenAdded::BadName);
    }

    void tokensAreRandomAndOnlyTheirHashIsStored() {
        const QByteArray first = add(u"office"_s);
        const QByteArray second = add(u"erp"_s, true);
        QVERIFY(first.startsWith("mvpda_"));
        QCOMPARE(first.size(), 6 + 43);
        QVERIFY(server::IsApiTokenText(first));
        QVERIFY(first != second);
        for (const QStringList& row :
             server->rows(u"api_tokens"_s, {u"name"_s, u"token_hash"_s, u"read_only"_s})) {
            // The body after the prefix must not appear in any stored name, hash or flag, checked
            // for both tokens.
            QVERIFY(!row.join(u' ').contains(QString::fromLatin1(first.mid(6))));
            QVERIFY(!row.join(u' ').contains(QString::fromLatin1(second.mid(6))));
        }
        QByteArray again;
        // A taken name is refused whatever the read-only flag, and the out parameter stays empty.
        QCOMPARE(server::AddApiToken(server->db(), u"office"_s, true, now, again),
                 server::ApiTokenAdded::NameTaken);
        QVERIFY(again.isEmpty());
    }

    void tokensAreFoundFromThemselvesOnly() {
        const QByteArray office = add(u"office"_s);
        const QByteArray erp = add(u"erp"_s, true);
        const auto found = server::FindApiToken(server->db(), office);
        QVERIFY(found);
        QCOMPARE(found->name, u"office"_s);
        QVERIFY(!found->readOnly);
        QVERIFY(server::FindApiToken(server->db(), erp)->readOnly);

        QByteArray altered = office;
        // Changes one character inside the body and keeps the length, so only the content differs.
        altered[10] = altered[10] == 'A' ? 'B' : 'A';
        // Every wrong input must find nothing: the altered token, one cut short, one lengthened,
        // the prefix alone, empty input, the body without its prefix, and SQL text.
        for (const QByteArray& wrong :
             {altered, office.left(30), office + "A", QByteArray("mvpda_"), QByteArray(),
              office.mid(6), QByteArray("' or 1=1 --")})
            QVERIFY2(!server::FindApiToken(server->db(), wrong), wrong.constData());
    }

    void listShowsNamesAndTimesNeverHashes() {
        add(u"office"_s);
        add(u"erp"_s, true);
        const auto tokens = server::ApiTokens(server->db());
        QVERIFY(tokens);
        QCOMPARE(tokens->size(), 2);
        // erp is listed before office although office was added first.
        QCOMPARE(tokens->at(0).name, u"erp"_s);
        QVERIFY(tokens->at(0).readOnly);
        QCOMPARE(tokens->at(1).name, u"office"_s);
        QVERIFY(!tokens->at(1).readOnly);
        QCOMPARE(tokens->at(1).createdAt, u"2026-12-16 11:00:00"_s);
        // A token that was never checked has an empty last-use time.
        QVERIFY(tokens->at(1).lastUsedAt.isEmpty());
    }

    void revokedTokensAreRefused() {
        const QByteArray office = add(u"office"_s);
        QCOMPARE(server::RevokeApiToken(server->db(), u"office"_s),
                 server::ApiTokenRevoked::Revoked);
        QVERIFY(!server::FindApiToken(server->db(), office));
        QCOMPARE(server::RevokeApiToken(server->db(), u"office"_s),
                 server::ApiTokenRevoked::Unknown);
    }

    // A token in use is not written to on every request: its use is recorded once a minute.
    void useIsRecordedOnceAMinute() {
        const QByteArray office = add(u"office"_s);
        const QByteArray erp = add(u"erp"_s);
        // Two connections to the same target with log callbacks that do nothing; the second is
        // built with the extra true argument and serves as the writer.
        server::PageDatabase reads(server->target(), [](const QString&) {});
        server::PageDatabase writes(
            server->target(), [](const QString&) {}, true);
        server::ApiTokenCheck check(reads, writes);
        QCOMPARE(check(office)->name, u"office"_s);
        // The first check records the use, stamped with today's real date rather than the
        // fixture's fixed time.
        QVERIFY(lastUsed(u"office"_s).startsWith(QDate::currentDate().toString(Qt::ISODate)));
        QVERIFY(server->db().ExecSql(server->db().QyInsert,
                                     u"update api_tokens set last_used_at = null"_s));
        // After the stamp is cleared, a second check within the minute still finds the token but
        // leaves last_used_at null.
        QCOMPARE(check(office)->name, u"office"_s);
        QCOMPARE(lastUsed(u"office"_s), u"<null>"_s);
        QCOMPARE(check(erp)->name, u"erp"_s);
        // The once-a-minute limit holds per token: erp's first check still records its use.
        QVERIFY(lastUsed(u"erp"_s) != u"<null>"_s);
        // A well-formed token that was never issued is refused.
        QVERIFY(!check("mvpda_" + QByteArray(43, 'A')));
    }
};

QTEST_GUILESS_MAIN(TestServerApiTokens)
#include "test_server_apitokens.moc"
