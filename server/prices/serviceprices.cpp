/*
 * Checks a web price service's JSON answer and turns its records into text rows, and builds the
 * address that asks the question. ServicePricesUrl adds the query's item, size and region to the
 * configured base address. ReadServicePrices checks the body's shape and its record count, then
 * gives each record to a RecordReader, which checks every member and appends it in row order. The
 * first broken rule refuses the whole body and gives the reason.
 */
#include "serviceprices.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

#include <cmath>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// True when any character is below 0x20 (tab, newline and carriage return included) or is DEL,
// 0x7f.
bool hasControlCharacter(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// Reads one record's members into the fields of a "x66" row, in the row's order; the reason
// when a member breaks its rule.
class RecordReader {
public:
    // Holds references only; ReadServicePrices builds and uses it within one expression, so the
    // record and the query outlive it.
    RecordReader(const QJsonObject& record, const WebPriceQuery& query)
        : record_(record), query_(query) {}

    // Each member appends its text to `fields` in the row's column order. The first broken rule
    // sets problem_, and later calls then append nothing, so after a problem `fields` is partial
    // and only the returned reason counts. An empty return means the row is whole.
    QString read(QStringList& fields) {
        text(u"shop_cd"_s, 1, 20, fields);
        text(u"shop_nm"_s, 0, 50, fields);
        // The comparison with the asked item runs only when the member itself passed, so the
        // reason names the first rule broken.
        if (const QString item = text(u"item_cd"_s, 1, 50, fields);
            problem_.isEmpty() && item != query_.itemCd)
            problem_ = u"item_cd \"%1\" is not the item asked for"_s.arg(item);
        text(u"item_nm"_s, 0, 50, fields);
        // Exactly 10 characters that form a real calendar day; a day 30 of month 02 has the length
        // but fails.
        if (const QString day = text(u"buy_dt"_s, 10, 10, fields);
            problem_.isEmpty() && !QDate::fromString(day, Qt::ISODate).isValid())
            problem_ = u"buy_dt \"%1\" is no date yyyy-MM-dd"_s.arg(day);
        number(u"buy_pp"_s, 1e12, fields);
        number(u"buy_cnt"_s, 1e9, fields);
        number(u"sale_pp"_s, 1e12, fields);
        flag(u"tax_fg"_s, fields);
        flag(u"event_fg"_s, fields);
        // An empty region in the query accepts any region; otherwise the record must name the same
        // one, compared exactly.
        if (const QString area = text(u"ad_si_do"_s, 1, 20, fields);
            problem_.isEmpty() && !query_.area.isEmpty() && area != query_.area)
            problem_ = u"ad_si_do \"%1\" is not the region asked for"_s.arg(area);
        // Static, so the pattern is compiled once for all readers. anchoredPattern makes the whole
        // text match: "51-100" passes, while "51-100m" (7 characters) fits the length but fails.
        static const QRegularExpression range(
            QRegularExpression::anchoredPattern(u"\\d{1,4}-\\d{1,4}"_s));
        if (const QString size = text(u"shop_size"_s, 3, 9, fields); problem_.isEmpty()) {
            if (!range.match(size).hasMatch())
                problem_ = u"shop_size \"%1\" is no range such as 51-100"_s.arg(size);
            else if (!query_.sizeRange.isEmpty() && size != query_.sizeRange)
                problem_ = u"shop_size \"%1\" is not the size asked for"_s.arg(size);
        }
        return problem_;
    }

private:
    // Length is counted in UTF-16 units. A missing member reads as an empty string. A failing
    // value is still appended. After an earlier problem it appends nothing and only returns the
    // value, and the caller's own check then skips.
    QString text(const QString& name, qsizetype shortest, qsizetype longest, QStringList& fields) {
        const QJsonValue value = record_.value(name);
        QString result = value.toString();
        if (!problem_.isEmpty())
            return result;
        if (!value.isString())
            problem_ = name + u" is missing or not a string"_s;
        else if (result.size() < shortest || result.size() > longest)
            problem_ = u"%1 is not %2 to %3 characters long"_s.arg(name).arg(shortest).arg(longest);
        else if (hasControlCharacter(result))
            problem_ = name + u" holds a control character"_s;
        fields << result;
        return result;
    }

    void number(const QString& name, double largest, QStringList& fields) {
        const QJsonValue value = record_.value(name);
        const double number = value.toDouble(-1);
        if (!problem_.isEmpty())
            return;
        if (!value.isDouble() || !std::isfinite(number) || number < 0 || number > largest ||
            number != std::floor(number))
            problem_ = u"%1 is not a whole number from 0 to %2"_s.arg(name).arg(largest);
        fields << QString::number(qint64(number));
    }

    // Only the strings "0" and "1" pass; the JSON numbers 0 and 1 are different values and fail.
    void flag(const QString& name, QStringList& fields) {
        const QJsonValue value = record_.value(name);
        if (!problem_.isEmpty())
            return;
        if (value != QJsonValue(u"0"_s) && value != QJsonValue(u"1"_s))
            problem_ = name + u" is not \"0\" or \"1\""_s;
        fields << value.toString();
    }

    const QJsonObject& record_;
    const WebPriceQuery& query_;
    QString problem_;
};

ServicePrices refused(const QString& problem) {
    return {std::nullopt, problem};
}

} // namespace

// For example, a base with path /api and query key=K, asked for item 880 and size 51-100 with no
// region, gives path /api/prices and query key=K&item=880&size=51-100. An empty path becomes
// /prices. Empty values are left out, and each value is percent-encoded as UTF-8.
QUrl ServicePricesUrl(const QUrl& base, const WebPriceQuery& query) {
    QUrl url = base;
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + u"prices"_s);
    QUrlQuery parameters(base); // what the address carries already, such as a key
    const auto add = [&](const QString& name, const QString& value) {
        if (!value.isEmpty())
            parameters.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(u"item"_s, query.itemCd);
    add(u"size"_s, query.sizeRange);
    add(u"area"_s, query.area);
    url.setQuery(parameters.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

// Checks run in order: JSON syntax, then an object with a "prices" array, then at most
// MaxServicePrices records, then each record. The first failure refuses everything, with records
// counted from 1, as in "price 3: …". An empty array gives rows holding no row.
ServicePrices ReadServicePrices(const QByteArray& body, const WebPriceQuery& query) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return refused(u"not JSON: %1 at byte %2"_s.arg(error.errorString()).arg(error.offset));
    const QJsonValue prices = document.object().value(u"prices"_s);
    if (!document.isObject() || !prices.isArray())
        return refused(u"no \"prices\" list"_s);
    const QJsonArray records = prices.toArray();
    // Checked before any record is read, so 501 records are refused without reading one.
    if (records.size() > MaxServicePrices)
        return refused(u"%1 prices, more than %2"_s.arg(records.size()).arg(MaxServicePrices));
    QList<QStringList> rows;
    rows.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!records.at(i).isObject())
            return refused(u"price %1 is not an object"_s.arg(i + 1));
        QStringList fields;
        if (const QString problem = RecordReader(records.at(i).toObject(), query).read(fields);
            !problem.isEmpty())
            return refused(u"price %1: %2"_s.arg(i + 1).arg(problem));
        rows << fields;
    }
    return {rows, {}};
}

} // namespace mvpda::server
