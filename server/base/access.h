#pragma once

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace mvpda::server {

// The address ranges whose terminals may connect.
class AccessList {
public:
    using Range = QPair<QHostAddress, int>;

    AccessList() = default;
    explicit AccessList(QList<Range> ranges) : ranges_(std::move(ranges)) {}

    bool allows(const QHostAddress& address) const;
    QString describe() const; // "127.0.0.0/8, ::1/128, 192.168.0.0/24"
    const QList<Range>& ranges() const { return ranges_; }

private:
    QList<Range> ranges_;
};

// The address itself when it is an IPv4 one reaching a dual-stack socket (::ffff:a.b.c.d).
QHostAddress Unmapped(const QHostAddress& address);

// "ADDR/PREFIX" or a single address, several separated by commas; no value when one cannot be
// read.
std::optional<AccessList> ParseAccessList(const QString& text);
// Loopback, and the private networks of the interfaces the server listens on (all of them when it
// listens on any address).
AccessList DefaultAccessList(const QHostAddress& listenAddress);

} // namespace mvpda::server
