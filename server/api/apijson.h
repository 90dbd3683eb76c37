#pragma once

#include "server/http/httprequest.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <optional>

namespace mvpda::server {

// An answer of the API: the value as compact JSON.
HttpResponse JsonResponse(int status, const QJsonValue& value);

// A stored value as JSON: numbers of the number columns as numbers, NULL as null, the rest as
// text.
QJsonValue JsonCell(const QString& column, const QVariant& value);

// The answer when the database cannot be read; the log says why.
HttpResponse DatabaseUnreadable();

// A cursor as the API hands it out: the row's number as text, so that a client treats it as a
// token and no JSON reader rounds it.
QString CursorText(qint64 cursor);
// A cursor the client gives back: 0 to 2^63-1 in decimal digits; no value otherwise.
std::optional<qint64> ReadCursor(const QString& text);

// The request's body read as a JSON object, when it is one of at most `limit` bytes; otherwise
// no value and the refusal to answer in `refusal`.
std::optional<QJsonObject> ReadJsonBody(const HttpRequest& request, qint64 limit,
                                        HttpResponse& refusal);

} // namespace mvpda::server
