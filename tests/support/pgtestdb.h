#pragma once

#include <QString>

// Whether this run of the tests is on PostgreSQL: MVPDA_TEST_ENGINE=postgresql, as CTest sets it
// for the tests registered with mvpda_postgres_test().
bool PostgresTestsWanted();

// A fresh, empty database of its own on the test run's PostgreSQL server, dropped again with the
// object. The server is the one tests/support/postgres.sh started; the file that
// MVPDA_TEST_PG_URL_FILE names holds its admin URL.
class PostgresTestDatabase {
public:
    PostgresTestDatabase();
    ~PostgresTestDatabase();
    PostgresTestDatabase(const PostgresTestDatabase&) = delete;
    PostgresTestDatabase& operator=(const PostgresTestDatabase&) = delete;

    // Whether the database was made; error() tells why not.
    bool isValid() const { return valid_; }
    QString error() const { return error_; }

    // postgresql://user@host:port/name
    QString url() const;
    QString host() const { return host_; }
    int port() const { return port_; }
    QString user() const { return user_; }
    QString name() const { return name_; }

private:
    // Runs the statement on the server's admin database; false, with error_ set, when it fails.
    bool runAdmin(const QString& statement);

    QString host_;
    int port_ = 0;
    QString user_;
    QString name_;
    QString error_;
    bool valid_ = false;
};
