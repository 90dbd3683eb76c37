/*
 * Shapes the API's JSON in and out. Answers are written compactly, and stored values take the JSON
 * type their column allows. Row numbers go out and come back as decimal text. A request body is
 * checked against a size limit before its spooled file is parsed as an object, and each failure
 * fills the caller's refusal.
 */
#include "apijson.h"

#include "server/data/tables.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <cmath>

namespace mvpda::server {

using namespace Qt::StringLiterals;

HttpResponse JsonResponse(int status, const QJsonValue& value) {
    const QByteArray body = value.isArray()
                                ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return {status, "application/json; charset=utf-8", body, {}, {}};
}

QJsonValue JsonCell(const QString& column, const QVariant& value) {
    if (value.isNull())
        return QJsonValue::Null;
    // Text columns stay strings, so "007" keeps its zeros; other columns give a number only for a
    // finite double, and NaN, infinities or unconvertible text fall back to text, which JSON can
    // carry.
    if (ColumnType(column) != u"text"_s) {
        bool isNumber = false;
        const double number = value.toDouble(&isNumber);
        if (isNumber && std::isfinite(number))
            return number;
    }
    return value.toString();
}

HttpResponse DatabaseUnreadable() {
    return HttpJsonError(500, "database", u"자료를 읽을 수 없습니다. 서버 기록을 확인하세요."_s);
}

QString CursorText(qint64 cursor) {
    return QString::number(cursor);
}

std::optional<qint64> ReadCursor(const QString& text) {
    // Anchoring refuses signs, spaces and the empty string; 19 digits also admit values above
    // 9223372036854775807, which toLongLong reports as not ok, so "9999999999999999999" gives no
    // value.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(u"[0-9]{1,19}"_s));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 cursor = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(cursor) : std::nullopt;
}

std::optional<QJsonObject> ReadJsonBody(const HttpRequest& request, qint64 limit,
                                        HttpResponse& refusal) {
    // Checked before the file is opened, so an over-long body is refused with 413 unread.
    if (request.bodyLength > limit) {
        refusal = HttpJsonError(413, "body-too-large",
                                u"요청 본문이 너무 깁니다 (최대 %1바이트)."_s.arg(limit));
        return std::nullopt;
    }
    QByteArray body;
    // With no body file the body stays empty, which fromJson reports as an error, giving 400
    // bad-json.
    if (!request.bodyFile.isEmpty()) {
        QFile file(request.bodyFile);
        if (!file.open(QIODevice::ReadOnly)) {
            refusal = HttpJsonError(500, "body-unreadable", u"요청 본문을 읽을 수 없습니다."_s);
            return std::nullopt;
        }
        // At most limit+1 bytes are read, whatever the file holds.
        body = file.read(limit + 1);
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        refusal = HttpJsonError(400, "bad-json", u"요청 본문은 JSON 객체여야 합니다."_s);
        return std::nullopt;
    }
    return document.object();
}

} // namespace mvpda::server
