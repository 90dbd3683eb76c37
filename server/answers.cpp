/*
 * Answers a terminal's request frame with the frames to send back, chosen by the request's code: a
 * probe answer, one item or promotion row, a slip check or a run of web prices, all looked up in
 * the server's database.
 */
#include "answers.h"

#include "link/base/codes.h"
#include "lookups.h"
#include "pcframes.h"
#include "tables.h"
#include "webprices.h"

namespace mvpda::server {

namespace {

namespace in = codes::to_pc;
namespace out = codes::from_pc;

QByteArrayList answerWithRow(Database& db, const QString& code, const QString& table,
                             const QStringList& fields, const QString& key) {
    // The key is matched against the first of the fields; no row gives an empty list, so nothing
    // is sent back.
    if (const auto row = FindRow(db, table, fields, fields.first(), key))
        return {PcRowFrame(code, *row)};
    return {};
}

QByteArrayList answerSlip(Database& db, const QString& prodNo) {
    const auto row =
        FindRow(db, table::ProductionSlips, SlipAnswerFields, QStringLiteral("prod_no"), prodNo);
    // A box count of 0 tells the terminal the slip is not known here.
    static const QStringList notFound = {QStringLiteral("0"), {}, {}, {}};
    return {PcRowFrame(out::SlipAnswer, row.value_or(notFound))};
}

QByteArrayList answerWebPrices(Database& db, const QString& data) {
    const QList<QStringList> rows = FindWebPrices(db, ParseWebPriceRequest(data));
    // The web price answer is always bracketed: a start frame, one frame per row, then an end
    // frame saying "ok", or WebPricesNone when nothing matched.
    QByteArrayList frames = {PcFrame(out::WebPricesStart, out::WebPricesStart)};
    for (const QStringList& row : rows)
        frames << PcRowFrame(out::WebPriceRow, row);
    frames << PcFrame(out::WebPricesEnd,
                      rows.isEmpty() ? QString(out::WebPricesNone) : QStringLiteral("ok"));
    return frames;
}

} // namespace

std::optional<QByteArrayList> AnswerRequest(Database& db, const Frame& request) {
    if (request.code == in::Probe)
        return QByteArrayList{PcFrame(out::ProbeAnswer, out::ProbeAnswer)};
    if (request.code == in::ItemRequest)
        return answerWithRow(db, out::Item, table::Items, ItemFields, request.data);
    if (request.code == in::PromotionRequest)
        return answerWithRow(db, out::Promotion, table::Promotions, PromotionFields, request.data);
    if (request.code == in::SlipCheck)
        return answerSlip(db, request.data);
    if (request.code == in::WebPriceRequest)
        return answerWebPrices(db, request.data);
    // Codes this function does not answer give nullopt, which the caller can tell apart from an
    // empty answer.
    return std::nullopt;
}

} // namespace mvpda::server
