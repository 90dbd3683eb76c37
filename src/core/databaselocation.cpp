#include "databaselocation.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace mvpda {

namespace {

using namespace Qt::StringLiterals;

constexpr int DefaultPostgresPort = 5432;

// Parameters are passed to libpq as "key=value" separated by spaces; a value is kept to
// characters that need no quoting there, so that no parameter can smuggle in another. An empty
// value would take the next parameter as its own.
bool isPlainParameter(const QString& key, const QString& value) {
    static const QRegularExpression keyPattern(
        QRegularExpression::anchoredPattern(u"[a-z_]{1,40}"_s));
    static const QRegularExpression valuePattern(
        QRegularExpression::anchoredPattern(u"[A-Za-z0-9._,:/@+-]{1,200}"_s));
    return keyPattern.match(key).hasMatch() && valuePattern.match(value).hasMatch();
}

// Secrets stay out of the address, which every user of the PC can read in the process list;
// the address's own parts are given once, by the address.
bool isRefusedParameter(const QString& key) {
    static const QStringList refused{u"password"_s, u"passfile"_s, u"sslpassword"_s, u"host"_s,
                                     u"hostaddr"_s, u"port"_s,     u"dbname"_s,      u"user"_s};
    return refused.contains(key);
}

} // namespace

bool DatabaseLocation::IsUrl(const QString& text) {
    return text.startsWith(u"postgresql://"_s) || text.startsWith(u"postgres://"_s);
}

std::optional<DatabaseLocation> DatabaseLocation::Parse(const QString& text, QString& error) {
    if (!IsUrl(text)) {
        if (text.isEmpty()) {
            error = u"no database file given"_s;
            return std::nullopt;
        }
        return SqliteFile(text);
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        error = u"cannot read the database address \"%1\"; it reads "
                u"postgresql://USER@HOST:PORT/DATABASE"_s.arg(text);
        return std::nullopt;
    }
    if (!url.password().isEmpty()) {
        error = u"the database address carries a password, which would be visible to every user "
                u"of this PC; give it in PGPASSWORD or ~/.pgpass instead"_s;
        return std::nullopt;
    }
    DatabaseLocation location;
    location.engine = Engine::Postgres;
    location.host = url.host();
    location.port = url.port(DefaultPostgresPort);
    location.user = url.userName();
    location.name = url.path().mid(1);
    if (location.name.isEmpty() || location.name.contains(u'/')) {
        error = u"the database address \"%1\" names no database (…/DATABASE)"_s.arg(text);
        return std::nullopt;
    }
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (isRefusedParameter(key)) {
            error = u"the database address's option \"%1\" is not taken: give the host, port, "
                    u"user and database in the address itself "
                    u"(postgresql://USER@HOST:PORT/DATABASE) and a password in PGPASSWORD or "
                    u"~/.pgpass"_s.arg(key);
            return std::nullopt;
        }
        if (!isPlainParameter(key, value)) {
            error = u"the database address's option \"%1\" is not a plain connection "
                    u"parameter (key=value, the value 1 to 200 letters, digits and ._,:/@+-)"_s.arg(
                        key);
            return std::nullopt;
        }
        location.options << key + u'=' + value;
    }
    return location;
}

QString DatabaseLocation::describe() const {
    if (engine == Engine::Sqlite)
        return file;
    QString url = u"postgresql://"_s;
    if (!user.isEmpty())
        url += user + u'@';
    url += host.contains(u':') ? u'[' + host + u']' : host;
    url += u":%1/%2"_s.arg(port).arg(name);
    if (!options.isEmpty())
        url += u'?' + options.join(u'&');
    return url;
}

QString DatabaseLocation::connectOptions() const {
    // The Qt driver joins its options with ';' and hands them to libpq space-separated.
    QStringList all = options;
    if (!std::any_of(all.begin(), all.end(),
                     [](const QString& o) { return o.startsWith(u"connect_timeout="_s); }))
        all << u"connect_timeout=10"_s;
    return all.join(u';');
}

} // namespace mvpda
