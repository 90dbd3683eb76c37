/*
 * Answers one terminal's price question within a time budget. start checks the request, arms the
 * single-shot budget timer and asks the WebPriceClient. Whichever comes first, the timer or the
 * service's reply, answers through answer(), which calls the stored callback once. A failure in
 * time falls back to FindKnownPrices. Rows that come after the budget are still stored with
 * StoreKnownPrices for later questions.
 */
#include "weblookup.h"

#include "server/data/knownprices.h"

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

QString describe(const WebPriceQuery& query) {
    return u"%1 (size \"%2\", region \"%3\")"_s.arg(query.itemCd, query.sizeRange, query.area);
}

} // namespace

WebPriceLookup::WebPriceLookup(Database& db, const WebPriceService& service, ServerLog log,
                               QString peer, QObject* parent)
    : QObject(parent), db_(db), log_(std::move(log)), peer_(std::move(peer)),
      client_(service, this) {
    budget_.setSingleShot(true);
    budget_.setInterval(service.answerBudgetMs);
}

void WebPriceLookup::start(const QString& data,
                           std::function<void(const QByteArrayList&)> answered) {
    answered_ = std::move(answered);
    const WebPriceQuery query = ParseWebPriceRequest(data);
    if (const QString problem = WebPriceQueryProblem(query); !problem.isEmpty()) {
        log_(u"%1 web prices not asked: %2; answered none"_s.arg(peer_, problem));
        answer(WebPriceFrames({}, FreshPricesMark));
        return;
    }
    // Drops the previous question's timeout handler, so a budget that runs out now answers for the
    // present query and not an earlier one.
    budget_.disconnect(this);
    connect(&budget_, &QTimer::timeout, this, [this, query] {
        answerWithKnown(query, u"no answer within %1 ms"_s.arg(budget_.interval()));
    });
    budget_.start();
    client_.ask(query,
                [this, query](const ServiceAnswer& reply) { serviceAnswered(query, reply); });
}

// busy() tells whether the terminal still waits; it is false once the budget has answered. A
// failed reply in time answers with known prices, and a late one is only logged.
void WebPriceLookup::serviceAnswered(const WebPriceQuery& query, const ServiceAnswer& reply) {
    if (!reply.rows) {
        if (busy())
            answerWithKnown(query, reply.problem);
        else
            log_(u"%1 web prices for %2, after the answer: %3"_s.arg(peer_, describe(query),
                                                                     reply.problem));
        return;
    }
    const bool inTime = busy();
    // The terminal is waiting; storing may wait for another terminal's write.
    if (inTime)
        answer(WebPriceFrames(*reply.rows, FreshPricesMark));
    // Stored even when late. With a 2000 ms budget and a reply at 3500 ms, the terminal got the
    // last known prices at 2000 ms, and these rows serve the next identical question.
    const bool kept = StoreKnownPrices(db_, query, *reply.rows, QDateTime::currentDateTime());
    log_(u"%1 web prices for %2: %3 from the service%4%5"_s.arg(
        peer_, describe(query), QString::number(reply.rows->size()),
        inTime ? QString() : u", too late for the answer"_s, kept ? QString() : u", not kept"_s));
}

void WebPriceLookup::answerWithKnown(const WebPriceQuery& query, const QString& why) {
    const std::optional<KnownPrices> known = FindKnownPrices(db_, query);
    if (!known) {
        log_(u"%1 web prices for %2: %3; answered none"_s.arg(peer_, describe(query), why));
        answer(WebPriceFrames({}, LastKnownPricesMark));
        return;
    }
    log_(u"%1 web prices for %2: %3; answered the %4 last known of %5"_s.arg(
        peer_, describe(query), why, QString::number(known->rows.size()),
        known->fetchedAt.toLocalTime().toString(u"yyyy-MM-dd hh:mm"_s)));
    answer(WebPriceFrames(known->rows, LastKnownPricesMark));
}

// std::exchange empties answered_ before the call, so busy() is false inside the callback and any
// later answer() calls nothing.
void WebPriceLookup::answer(const QByteArrayList& frames) {
    budget_.stop();
    if (const auto answered = std::exchange(answered_, nullptr))
        answered(frames);
}

} // namespace mvpda::server
