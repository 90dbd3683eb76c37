#pragma once

#include "link/base/catalogue.h"
#include "tables.h"

#include <optional>

namespace mvpda::server {

enum class UploadPart { Start, Row, End };

struct UploadFrame {
    const catalogue::Upload* kind;
    UploadPart part;
};

std::optional<UploadFrame> FindUploadFrame(const QString& code);
// Where the server keeps the rows of an upload kind: "up_" and the terminal's table.
TableSpec UploadTable(const catalogue::Upload& kind);
QList<TableSpec> UploadTables();

} // namespace mvpda::server
