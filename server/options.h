#pragma once

#include "link/base/codes.h"
#include "server/base/access.h"
#include "server/data/serverdatabase.h"
#include "server/office/masterimport.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace mvpda::server {

struct ListenAddress {
    QHostAddress address;
    quint16 port = 0;
};

// "token add NAME [--read-only]", "token list", "token revoke NAME": the API's tokens.
struct TokenCommand {
    enum class Action { Add, List, Revoke };
    Action action = Action::List;
    QString name;
    bool readOnly = false;
};

// "user add NAME", "user list", "user remove NAME", "user password NAME": who may sign in to the
// office console.
struct UserCommand {
    enum class Action { Add, List, Remove, Password };
    Action action = Action::List;
    QString name;
};

struct ServerOptions {
    ListenAddress listen;
    ServerDatabase database; // --db, --store, --masters
    QString databaseFile;    // the SQLite file, when --db names one
    bool demo = false;
    bool demoDay = false;   // --demo-day: a working day of three demo terminals
    int demoItems = 0;      // length of the demo item master; 0 for the demo's own items
    QString exportFolder;   // "export": write the received uploads there as CSV and end
    QString labelsFile;     // "labels": write the received print requests there as a label sheet
    bool allLabels = false; // "labels": every request, not only those since the last sheet
    QString backupFile;     // "backup": copy the database there and end
    QString migrateFrom;    // "migrate": copy this SQLite file into `database` and end
    std::optional<ImportRequest> import; // "import": a master from an office's file, and end
    std::optional<TokenCommand> token;   // "token": the API's tokens, and end
    std::optional<UserCommand> user;     // "user": the office console's users, and end
    std::optional<AccessList> allowed;   // no value: the default ranges of the listen address
    int maxConnections = 64;
    int idleTimeoutSeconds = 15 * 60;
    QUrl webPrices; // the web price service; empty: the prices of the server's own table
    // The server's own HTTP port (the update page); no value: none. The default is the listen
    // address's host with DefaultHttpPort; only a port asked for with --http must open.
    std::optional<ListenAddress> http;
    bool httpAskedFor = false;
    QString updatePackage; // empty: no update offered
    QString updateVersion;
    QString tlsCertificate; // both, or neither: the web port serves HTTPS
    QString tlsKey;
    bool allowPlainApi = false; // API requests over plain HTTP from other machines
    bool publicStatus = false;  // the console's front page open to the allowed addresses
};

inline constexpr quint16 DefaultHttpPort = codes::web::DefaultPort;

// "ADDR:PORT", an IPv6 address in brackets ("[::1]:9801"); no value when it cannot be read.
std::optional<ListenAddress> ParseListenAddress(const QString& text);
QString DefaultDatabaseFile();

// The command the arguments name ("export", "labels", "backup", "migrate", "import", "token",
// "user"),
// empty for none; read
// before the application object exists, since the label sheet needs one that can draw.
QString CommandOf(const QStringList& arguments);

// Reads the command line of the running application. --help and --version print and end the
// program; any other mistake gives no value and the reason in `error`.
std::optional<ServerOptions> ReadOptions(const QStringList& arguments, QString& error);

} // namespace mvpda::server
