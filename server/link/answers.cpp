#include "answers.h"

#include "link/base/catalogue.h"
#include "link/base/codes.h"
#include "server/base/pcframes.h"
#include "server/data/lookups.h"
#include "server/data/webprices.h"

namespace mvpda::server {

namespace {

namespace in = codes::to_pc;
namespace out = codes::from_pc;

// The row of the requested key. An item or promotion the server does not know gets no answer
// (one with empty fields would overwrite the terminal's row); a slip it does not know gets the
// box count 0.
QByteArrayList answerReply(Database& db, const catalogue::Reply& reply, const QString& key) {
    const auto row = reply.request == in::PromotionRequest
                         ? FindPromotion(db, reply.fields, key, QDateTime::currentDateTime())
                         : FindRow(db, reply.serverTable, reply.fields, reply.key, key);
    if (row)
        return {PcRowFrame(reply.answer, *row)};
    if (reply.request == in::SlipCheck) {
        QStringList notFound(reply.fields.size());
        notFound.first() = QStringLiteral("0");
        return {PcRowFrame(reply.answer, notFound)};
    }
    return {};
}

QByteArrayList answerWebPrices(Database& db, const QString& data) {
    const WebPriceQuery query = ParseWebPriceRequest(data);
    if (!WebPriceQueryProblem(query).isEmpty())
        return WebPriceFrames({}, FreshPricesMark);
    return WebPriceFrames(FindWebPrices(db, query), FreshPricesMark);
}

} // namespace

std::optional<QByteArrayList> AnswerRequest(Database& db, const Frame& request) {
    if (request.code == in::Probe)
        return QByteArrayList{PcFrame(out::ProbeAnswer, out::ProbeAnswer)};
    if (request.code == catalogue::WebPrices().request)
        return answerWebPrices(db, request.data);
    for (const catalogue::Reply& reply : catalogue::Replies())
        if (!reply.request.isEmpty() && !reply.serverTable.isEmpty() &&
            request.code == reply.request)
            return answerReply(db, reply, request.data);
    return std::nullopt;
}

} // namespace mvpda::server
