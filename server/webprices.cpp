#include "webprices.h"

#include "core/database.h"
#include "fieldtext.h"
#include "link/base/frame.h"
#include "tables.h"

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
    if (isSizeRange(third) && !isSizeRange(second))
        return {item, third, second};
    return {item, second, third};
}

QList<QStringList> FindWebPrices(Database& db, const WebPriceQuery& query) {
    const QString statement =
        QStringLiteral("select %1 from %2 where item_cd = ? and (? = '' or ad_si_do = ?) "
                       "and (? = '' or shop_size = ?) order by rowid")
            .arg(WebPriceFields.join(QStringLiteral(", ")), table::WebPrices);
    QList<QStringList> rows;
    if (!db.OpenQuery(db.QySelect, statement,
                      {query.itemCd, query.area, query.area, query.sizeRange, query.sizeRange}))
        return rows;
    while (db.QySelect.next())
        rows << RowFields(db.QySelect, 0, int(WebPriceFields.size()));
    db.QySelect.finish();
    return rows;
}

} // namespace mvpda::server
