/*
 * Decides which client addresses may connect. An AccessList holds address and prefix ranges, and
 * it admits an address that lies inside any of them once an IPv4-mapped IPv6 address is turned
 * back into IPv4. A list is parsed from operator text or, by default, built from loopback plus the
 * private subnets of the interfaces the server listens on.
 */
#include "access.h"

#include <QNetworkInterface>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// Holds the private IPv4 ranges and the unique-local and link-local IPv6 ones, built once on the
// first call.
bool isPrivate(const QHostAddress& address) {
    static const AccessList privateRanges({
        QHostAddress::parseSubnet(u"10.0.0.0/8"_s),
        QHostAddress::parseSubnet(u"172.16.0.0/12"_s),
        QHostAddress::parseSubnet(u"192.168.0.0/16"_s),
        QHostAddress::parseSubnet(u"fc00::/7"_s),
        QHostAddress::parseSubnet(u"fe80::/10"_s),
    });
    return privateRanges.allows(address);
}

// A wildcard listen address counts as listening on every interface; otherwise only an exact match
// counts.
bool listensOn(const QHostAddress& listenAddress, const QHostAddress& address) {
    return listenAddress == QHostAddress::Any || listenAddress == QHostAddress::AnyIPv4 ||
           listenAddress == QHostAddress::AnyIPv6 || listenAddress.isEqual(address);
}

} // namespace

QHostAddress Unmapped(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

bool AccessList::allows(const QHostAddress& address) const {
    const QHostAddress plain = Unmapped(address);
    for (const Range& range : ranges_)
        if (plain.isInSubnet(range))
            return true;
    return false;
}

QString AccessList::describe() const {
    QStringList texts;
    for (const Range& range : ranges_)
        texts << u"%1/%2"_s.arg(range.first.toString()).arg(range.second);
    return texts.join(u", "_s);
}

std::optional<AccessList> ParseAccessList(const QString& text) {
    QList<AccessList::Range> ranges;
    // Empty items such as the one in "a,,b" are skipped, but an item of spaces alone trims to
    // nothing, fails to parse and rejects the whole text.
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString item = part.trimmed();
        AccessList::Range range = QHostAddress::parseSubnet(item);
        // An item not in ADDR/PREFIX form is read as a single address, which becomes a range of
        // just itself, /32 or /128.
        if (range.first.isNull()) {
            const QHostAddress single(item);
            if (single.isNull())
                return std::nullopt;
            range = {single, single.protocol() == QAbstractSocket::IPv6Protocol ? 128 : 32};
        }
        ranges << range;
    }
    if (ranges.isEmpty())
        return std::nullopt;
    return AccessList(ranges);
}

AccessList DefaultAccessList(const QHostAddress& listenAddress) {
    QList<AccessList::Range> ranges = {QHostAddress::parseSubnet(u"127.0.0.0/8"_s),
                                       QHostAddress::parseSubnet(u"::1/128"_s)};
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            if (isPrivate(entry.ip()) && listensOn(listenAddress, entry.ip()) &&
                entry.prefixLength() >= 0)
                ranges << AccessList::Range{entry.ip(), entry.prefixLength()};
    return AccessList(ranges);
}

} // namespace mvpda::server
