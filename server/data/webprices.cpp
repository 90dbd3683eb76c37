/*
 * Answers a terminal's web-price question from the server's own price table. ParseWebPriceRequest
 * splits the request into a WebPriceQuery, and WebPriceQueryProblem rejects a query before any
 * database work. FindWebPrices reads the matching records, and WebPriceFrames wraps them in the
 * start, row and end frames of the price lookup that catalogue::WebPrices describes. Both of the
 * last two read field lists and frame codes from that one lookup, so each row's length matches the
 * row frame.
 */
#include "webprices.h"

#include "core/database.h"
#include "fieldtext.h"
#include "link/base/catalogue.h"
#include "link/base/frame.h"
#include "server/base/pcframes.h"
#include "statements.h"

#include <QRegularExpression>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// Upper bounds in UTF-16 units, past which a field is refused rather than looked up.
constexpr qsizetype MaxItemLength = 50;
constexpr qsizetype MaxAreaLength = 20;

// Counts the C0 controls below 0x20 and DEL as control characters; tab and newline are refused
// too.
bool hasControlCharacter(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

} // namespace

WebPriceQuery ParseWebPriceRequest(const QString& data) {
    const QStringList fields = FrameFields(data, 3);
    return {NotNull(fields.at(0)), NotNull(fields.at(1)), NotNull(fields.at(2))};
}

QString WebPriceQueryProblem(const WebPriceQuery& query) {
    // The whole range must match: one to four digits, a dash, one to four digits. So "51-100"
    // passes, while "51-" and "51-100 " fail.
    static const QRegularExpression range(
        QRegularExpression::anchoredPattern(u"\\d{1,4}-\\d{1,4}"_s));
    if (query.itemCd.trimmed().isEmpty())
        return u"no item"_s;
    if (query.itemCd.size() > MaxItemLength || hasControlCharacter(query.itemCd))
        return u"an item code that is no barcode"_s;
    // An empty range is allowed and means every shop size.
    if (!query.sizeRange.isEmpty() && !range.match(query.sizeRange).hasMatch())
        return u"a shop size that is not a range such as 51-100"_s;
    if (query.area.size() > MaxAreaLength || hasControlCharacter(query.area))
        return u"a region that is no region name"_s;
    return {};
}

QList<QStringList> FindWebPrices(Database& db, const WebPriceQuery& query) {
    const catalogue::PriceLookup& prices = catalogue::WebPrices();
    // Each optional filter reads "(? = '' or column = ?)", so an empty area or range turns its own
    // test off. That is why the area and the range are each bound twice below.
    const QString statement =
        sql::Select(prices.fields, prices.serverTable) +
        QStringLiteral(" where %1 = ? and (? = '' or ad_si_do = ?) and (? = '' or shop_size = ?) "
                       "order by %2")
            .arg(prices.serverKey, sql::Dialect::Of(db).rowOrder());
    QList<QStringList> rows;
    // A failed open gives the same empty list as a question with no matching records.
    if (!db.OpenQuery(db.QySelect, statement,
                      {query.itemCd, query.area, query.area, query.sizeRange, query.sizeRange}))
        return rows;
    while (db.QySelect.next())
        rows << RowFields(db.QySelect, 0, int(prices.fields.size()));
    // Releases the shared select query so that the next caller can open it again.
    db.QySelect.finish();
    return rows;
}

QByteArrayList WebPriceFrames(const QList<QStringList>& rows, const QString& mark) {
    const catalogue::PriceLookup& prices = catalogue::WebPrices();
    // The start frame carries its own code as its data.
    QByteArrayList frames = {PcFrame(prices.start, prices.start)};
    for (const QStringList& row : rows)
        frames << PcRowFrame(prices.row, row);
    // Records are ended by the caller's mark, and an empty answer by the lookup's none code.
    frames << PcFrame(prices.end, rows.isEmpty() ? prices.none : mark);
    return frames;
}

} // namespace mvpda::server
