/*
 * Answers a terminal's web price question. ParseWebPriceRequest splits the request frame into
 * item, size range and region, and FindWebPrices reads the matching rows. The table, its key
 * column and the returned fields all come from catalogue::WebPrices().
 */
#include "webprices.h"

#include "core/database.h"
#include "fieldtext.h"
#include "link/base/catalogue.h"
#include "link/base/frame.h"
#include "statements.h"

#include <QRegularExpression>

namespace mvpda::server {

namespace {

bool isSizeRange(const QString& text) {
    static const QRegularExpression range(QStringLiteral("^\\d+-\\d+$"));
    return range.match(text).hasMatch();
}

} // namespace

WebPriceQuery ParseWebPriceRequest(const QString& data) {
    const QString item = NotNull(FrameField(data, 1));
    const QString second = NotNull(FrameField(data, 2));
    const QString third = NotNull(FrameField(data, 3));
    // Fields are read as size then region by default. They swap only when the third field looks
    // like "51-100" and the second does not.
    if (isSizeRange(third) && !isSizeRange(second))
        return {item, third, second};
    return {item, second, third};
}

QList<QStringList> FindWebPrices(Database& db, const WebPriceQuery& query) {
    const catalogue::PriceLookup& prices = catalogue::WebPrices();
    const QString statement =
        sql::Select(prices.fields, prices.serverTable) +
        QStringLiteral(" where %1 = ? and (? = '' or ad_si_do = ?) and (? = '' or shop_size = ?) "
                       "order by rowid")
            .arg(prices.serverKey);
    QList<QStringList> rows;
    if (!db.OpenQuery(db.QySelect, statement,
                      {query.itemCd, query.area, query.area, query.sizeRange, query.sizeRange}))
        return rows;
    while (db.QySelect.next())
        rows << RowFields(db.QySelect, 0, int(prices.fields.size()));
    db.QySelect.finish();
    return rows;
}

} // namespace mvpda::server
