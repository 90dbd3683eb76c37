#pragma once

#include <QString>

namespace mvpda::server {

// The Korean heading of a column of the masters, as the terminal's screens call it where they
// show it (and in the same words where they do not); empty for a column without one. Offices'
// files may name their columns so, and the office's exports are headed so.
QString ColumnCaption(const QString& column);

} // namespace mvpda::server
