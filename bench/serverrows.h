#pragma once

#include "core/databaselocation.h"

#include <QString>

#include <map>
#include <optional>

namespace mvpda::bench {

// Reads the PC servers' database after a load: an item to look up, and the stored rows. An SQLite
// file, or a PostgreSQL database that several stores' servers share.
class ServerRows {
public:
    explicit ServerRows(const DatabaseLocation& location);
    ~ServerRows();
    ServerRows(const ServerRows&) = delete;
    ServerRows& operator=(const ServerRows&) = delete;

    // Why the database could not be opened; empty when it was.
    QString openError() const { return opened_ ? QString() : error_; }

    // A value of the first column of the first row; empty when the query fails.
    QString value(const QString& select) const;
    // The values of the first column; empty when the query fails.
    QStringList column(const QString& select) const;
    // The stored rows of an upload kind: how many each store holds under each terminal key; rows
    // of all stores as one ("") when `byStore` is false. No value when the query fails.
    std::optional<std::map<QString, std::map<QString, qint64>>>
    rowsPerTerminal(const QString& table, bool byStore) const;

private:
    static inline const QString Name = QStringLiteral("bench-server-rows");
    bool opened_ = false;
    QString error_;
};

} // namespace mvpda::bench
