#pragma once

#include "httplimits.h"
#include "httprequest.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace mvpda::server {

// The form a request posted, read from its body's file: application/x-www-form-urlencoded, or
// multipart/form-data whose files are spooled to temporary files of their own (the caller removes
// them with RemoveFormFiles). Text is UTF-8; a field's text and the number of fields are bounded
// by the limits. No value for a body that is not such a form, or is malformed, with the reason in
// `problem`; nothing is left behind then.
std::optional<HttpForm> ReadHttpForm(const HttpRequest& request, const HttpLimits& limits,
                                     QString& problem);
void RemoveFormFiles(const HttpForm& form);

// A header's value split into its type ("multipart/form-data", lower-cased) and its parameters
// (names lower-cased, quoted values unquoted); no value when a quote does not end.
struct HeaderValue {
    QByteArray type;
    QList<QPair<QByteArray, QByteArray>> parameters;
    QByteArray parameter(const QByteArray& name) const;
    bool has(const QByteArray& name) const;
};
std::optional<HeaderValue> ReadHeaderValue(const QByteArray& value);

} // namespace mvpda::server
