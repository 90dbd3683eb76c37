#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace mvpda::bench {

// The item master's rows, each as the values the terminal binds for it.
using ItemRows = QList<QVariantList>;

// The columns of an item row, in frame order.
QString ItemColumns();

// Reads the server's item master in the order and the text the server sends it; empty with
// `error` set when the file cannot be read.
ItemRows ReadServerItems(const QString& serverDbFile, QString& error);

} // namespace mvpda::bench
