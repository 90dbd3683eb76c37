#include "meat/base/gs1.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace mvpda {

namespace {

constexpr QChar GroupSeparator = QChar(0x1D);
constexpr int DescribeLimit = 28;

enum class Chars { Numeric, Alphanumeric };

// An application identifier of the table. `ai` is the AI itself; a trailing '#' stands for the
// digit that gives the decimal places of a measure (310n, 392n) and matches `maxDecimals` + 1
// digits from 0.
struct AiRule {
    const char* ai;
    int minLength;
    int maxLength; // equal to minLength for a fixed-length field
    Chars chars;
    bool checkDigit;
    bool date;
    int maxDecimals = 0;
};

// The AIs printed on meat labels.
constexpr std::array<AiRule, 14> KnownAis = {{
    {"00", 18, 18, Chars::Numeric, true, false},       // serial shipping container code
    {"01", 14, 14, Chars::Numeric, true, false},       // GTIN of the trade item
    {"02", 14, 14, Chars::Numeric, true, false},       // GTIN of the items in a logistic unit
    {"10", 1, 20, Chars::Alphanumeric, false, false},  // batch or lot
    {"11", 6, 6, Chars::Numeric, false, true},         // production date
    {"13", 6, 6, Chars::Numeric, false, true},         // packaging date
    {"15", 6, 6, Chars::Numeric, false, true},         // best before
    {"17", 6, 6, Chars::Numeric, false, true},         // expiry (use by)
    {"21", 1, 20, Chars::Alphanumeric, false, false},  // serial number
    {"37", 1, 8, Chars::Numeric, false, false},        // count of items in a logistic unit
    {"251", 1, 30, Chars::Alphanumeric, false, false}, // reference to source (traceability no.)
    {"310#", 6, 6, Chars::Numeric, false, false, 5},   // net weight in kg
    {"392#", 1, 15, Chars::Numeric, false, false, 9},  // price to pay, one currency area
    {"422", 3, 3, Chars::Numeric, false, false},       // country of origin (ISO 3166 numeric)
}};

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool allDigits(QStringView text) {
    for (QChar c : text)
        if (!isDigit(c))
            return false;
    return true;
}

// The 82 characters GS1 allows in alphanumeric fields.
bool isGs1Char(QChar c) {
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || isDigit(c))
        return true;
    return QLatin1StringView("!\"%&'()*+,-./:;<=>?_").contains(c);
}

// The length of the AI when `rule` matches the start of `rest`, else 0.
int matchAi(const AiRule& rule, QStringView rest) {
    const QLatin1StringView ai(rule.ai);
    const bool measure = ai.endsWith(u'#');
    const QLatin1StringView fixedPart = measure ? ai.chopped(1) : ai;
    if (!rest.startsWith(fixedPart))
        return 0;
    if (!measure)
        return int(fixedPart.size());
    if (rest.size() <= fixedPart.size())
        return 0;
    const QChar decimals = rest.at(fixedPart.size());
    if (decimals < u'0' || decimals.unicode() > u'0' + rule.maxDecimals)
        return 0;
    return int(fixedPart.size()) + 1;
}

// How GS1 reads an AI that is not in the table by its first two digits: the AI's own length, and
// for the element strings of predefined length the length of their (numeric) value; any other
// value runs to the next GS or the end of the scan. Two digits not listed lead a two-digit AI of
// a value that runs to the next GS.
struct AiPrefix {
    int first;
    int last;
    int aiLength;
    int fixedLength = 0; // 0: the value runs to the next GS
};

constexpr std::array<AiPrefix, 15> AiPrefixes = {{
    {0, 0, 2, 18},   // SSCC
    {1, 3, 2, 14},   // GTINs
    {4, 4, 2, 16},   // highest level of a trade item
    {11, 19, 2, 6},  // dates
    {20, 20, 2, 2},  // variant
    {23, 25, 3},     // identification of items and sources
    {31, 36, 4, 6},  // measures: weights, lengths, areas, volumes
    {39, 39, 4},     // amounts
    {40, 40, 3},     // order and consignment numbers
    {41, 41, 3, 13}, // global location numbers
    {42, 42, 3},     // postal codes and countries
    {43, 43, 4},     // addresses
    {70, 70, 4},     // NATO stock number, approval numbers and the like
    {71, 71, 3},     // national healthcare numbers
    {72, 89, 4},     // further identification, coupons
}};

// The longest value GS1 gives a field (AIs 91 to 99, internal use).
constexpr int LongestValue = 90;

AiPrefix prefixOf(int twoDigits) {
    for (const AiPrefix& prefix : AiPrefixes)
        if (twoDigits >= prefix.first && twoDigits <= prefix.last)
            return prefix;
    return {twoDigits, twoDigits, 2};
}

// An AI that is not in the table and the shape GS1 gives its field. `aiLength` is 0 when the scan
// holds no two digits here; `rule.maxLength` is 0 when the AI's further digits are missing.
struct UnknownAi {
    int aiLength = 0;
    AiRule rule{};
};

UnknownAi unknownAi(QStringView rest) {
    if (rest.size() < 2 || !isDigit(rest.at(0)) || !isDigit(rest.at(1)))
        return {};
    const AiPrefix prefix = prefixOf(rest.left(2).toInt());
    if (rest.size() < prefix.aiLength || !allDigits(rest.left(prefix.aiLength)))
        return {2, {}};
    const bool fixed = prefix.fixedLength > 0;
    return {prefix.aiLength,
            {"", fixed ? prefix.fixedLength : 1, fixed ? prefix.fixedLength : LongestValue,
             fixed ? Chars::Numeric : Chars::Alphanumeric, false, false}};
}

// An AI of a family in the table whose last digit the table does not give (3106): not a field
// to skip, but a fault of the label.
bool outsideKnownFamily(QStringView rest) {
    for (const AiRule& rule : KnownAis) {
        const QLatin1StringView ai(rule.ai);
        if (ai.endsWith(u'#') && rest.startsWith(ai.chopped(1)))
            return true;
    }
    return false;
}

// Day 00 stands for the end of the month. The year only decides February 29; 20YY has the leap
// years of every year a label can carry now.
bool validDate(QStringView yymmdd) {
    const int year = 2000 + yymmdd.left(2).toInt();
    const int month = yymmdd.mid(2, 2).toInt();
    const int day = yymmdd.mid(4, 2).toInt();
    if (month < 1 || month > 12)
        return false;
    return day == 0 || QDate(year, month, day).isValid();
}

bool startsWithSymbologyId(QStringView scan) {
    for (const QStringView id : {u"]C1", u"]e0", u"]d2", u"]Q3"})
        if (scan.startsWith(id))
            return true;
    return false;
}

// The fields read from a scan; an empty reason means every field was read.
struct Parse {
    QList<Gs1Element> elements;
    QString reason;
};

QString reasonFor(QStringView ai, const QString& what) {
    return u"("_s + ai.toString() + u") "_s + what;
}

bool isNetWeight(QStringView ai) {
    return ai.size() == 4 && ai.startsWith(u"310");
}

// Reads every field; an AI outside the table is read by GS1's rule for its first digits when
// `skipUnknown`, and ends the reading otherwise.
Parse parseFields(QStringView scan, bool skipUnknown) {
    Parse parse;
    qsizetype pos = 0;
    while (pos < scan.size()) {
        if (scan.at(pos) == GroupSeparator) {
            ++pos;
            continue;
        }
        const QStringView rest = scan.mid(pos);
        const AiRule* rule = nullptr;
        int aiLength = 0;
        for (const AiRule& candidate : KnownAis) {
            aiLength = matchAi(candidate, rest);
            if (aiLength > 0) {
                rule = &candidate;
                break;
            }
        }
        UnknownAi unknown;
        if (!rule) {
            unknown = unknownAi(rest);
            aiLength = unknown.aiLength;
            if (aiLength == 0) {
                parse.reason = u"AI가 숫자가 아님"_s;
                return parse;
            }
            if (!skipUnknown || unknown.rule.maxLength == 0 || outsideKnownFamily(rest)) {
                parse.reason = reasonFor(rest.left(aiLength), u"알 수 없는 AI"_s);
                return parse;
            }
            rule = &unknown.rule;
        }
        const QStringView ai = rest.left(aiLength);
        const QStringView afterAi = rest.mid(aiLength);
        qsizetype fieldEnd = afterAi.indexOf(GroupSeparator);
        if (fieldEnd < 0)
            fieldEnd = afterAi.size();
        QStringView value;
        if (rule->minLength == rule->maxLength) {
            if (fieldEnd < rule->minLength) {
                parse.reason = reasonFor(ai, u"자리수 부족"_s);
                return parse;
            }
            value = afterAi.left(rule->minLength);
        } else {
            if (fieldEnd == 0) {
                parse.reason = reasonFor(ai, u"값 없음"_s);
                return parse;
            }
            if (fieldEnd > rule->maxLength) {
                parse.reason = reasonFor(ai, u"길이 초과"_s);
                return parse;
            }
            value = afterAi.left(fieldEnd);
        }
        if (rule->chars == Chars::Numeric && !allDigits(value)) {
            parse.reason = reasonFor(ai, u"숫자가 아님"_s);
            return parse;
        }
        if (rule->chars == Chars::Alphanumeric &&
            !std::all_of(value.begin(), value.end(), isGs1Char)) {
            parse.reason = reasonFor(ai, u"허용되지 않는 문자"_s);
            return parse;
        }
        if (rule->checkDigit && Gs1CheckDigit(value.chopped(1)) != value.back()) {
            parse.reason = reasonFor(ai, u"검증번호 오류"_s);
            return parse;
        }
        if (rule->date && !validDate(value)) {
            parse.reason = reasonFor(ai, u"날짜 오류"_s);
            return parse;
        }
        for (const Gs1Element& earlier : std::as_const(parse.elements)) {
            if (earlier.ai == ai || (isNetWeight(earlier.ai) && isNetWeight(ai))) {
                parse.reason = reasonFor(ai, u"중복"_s);
                return parse;
            }
        }
        parse.elements << Gs1Element{ai.toString(), value.toString()};
        pos += aiLength + value.size();
    }
    return parse;
}

bool namesProduct(const QList<Gs1Element>& elements) {
    return std::any_of(elements.begin(), elements.end(),
                       [](const Gs1Element& e) { return e.ai == u"01" || e.ai == u"02"; });
}

// "261201" as "26.12.01".
QString shortDate(const QString& yymmdd) {
    return yymmdd.left(2) + u'.' + yymmdd.mid(2, 2) + u'.' + yymmdd.mid(4, 2);
}

// The six digits of 310n with n decimals, without leading zeros: "001234", 2 -> "12.34".
QString weightText(const QString& digits, int decimals) {
    QString whole = digits.left(digits.size() - decimals);
    while (whole.size() > 1 && whole.front() == u'0')
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = u"0"_s;
    return decimals == 0 ? whole : whole + u'.' + digits.right(decimals);
}

} // namespace

QChar Gs1CheckDigit(QStringView digits) {
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += digits.at(i).digitValue() * weight;
        weight = 4 - weight;
    }
    return QChar(u'0' + (10 - sum % 10) % 10);
}

QString Gs1Label::value(QStringView ai) const {
    for (const Gs1Element& e : elements)
        if (e.ai == ai)
            return e.value;
    return {};
}

std::optional<Fixed> Gs1Label::netWeightKg() const {
    for (const Gs1Element& e : elements) {
        if (!isNetWeight(e.ai))
            continue;
        const int decimals = e.ai.back().digitValue();
        std::int64_t raw = e.value.toLongLong();
        if (decimals <= 4) {
            for (int i = decimals; i < 4; ++i)
                raw *= 10;
            return Fixed::fromRaw(raw);
        }
        return Fixed::fromRaw(roundRawHalfEven(raw, 10) / 10);
    }
    return std::nullopt;
}

QString Gs1Label::traceabilityNo() const {
    return value(u"251");
}

QString Gs1Label::describe() const {
    QStringList parts;
    for (const Gs1Element& e : elements) {
        if (isNetWeight(e.ai)) {
            parts << weightText(e.value, e.ai.back().digitValue()) + u"kg"_s;
            break;
        }
    }
    // The date a meat label leads with: packed, produced, use by, best before.
    static const std::array<std::pair<QStringView, QStringView>, 4> dates = {{
        {u"13", u"포장"},
        {u"11", u"생산"},
        {u"17", u"소비"},
        {u"15", u"품질"},
    }};
    for (const auto& [ai, word] : dates) {
        const QString date = value(ai);
        if (!date.isEmpty()) {
            parts << word.toString() + u' ' + shortDate(date);
            break;
        }
    }
    if (const QString lot = value(u"10"); !lot.isEmpty())
        parts << u"LOT "_s + lot;
    if (parts.isEmpty()) {
        if (const QString idNo = traceabilityNo(); !idNo.isEmpty())
            parts << u"이력 "_s + idNo;
        else if (const QString gtin = value(u"01"); !gtin.isEmpty())
            parts << u"상품 "_s + gtin;
        else if (const QString inner = value(u"02"); !inner.isEmpty())
            parts << u"상품 "_s + inner;
        else if (!elements.isEmpty())
            parts << u"("_s + elements.front().ai + u") "_s + elements.front().value;
    }
    QString line = parts.join(u' ');
    if (line.size() > DescribeLimit)
        line = line.left(DescribeLimit - 1) + u'…';
    return line;
}

Gs1Result ReadGs1(const QString& scan) {
    const bool marked = startsWithSymbologyId(scan) || scan.contains(GroupSeparator);
    // Without a mark only AIs of the table are read: the digits of a plain barcode would pass
    // for fields of AIs the table does not know.
    const Parse parse =
        parseFields(QStringView(scan).mid(startsWithSymbologyId(scan) ? 3 : 0), marked);
    Gs1Result result;
    if (!marked) {
        if (parse.reason.isEmpty() && parse.elements.size() >= 2 && namesProduct(parse.elements)) {
            result.kind = Gs1Result::Kind::Label;
            result.label.elements = parse.elements;
        }
        return result;
    }
    if (!parse.reason.isEmpty()) {
        result.kind = Gs1Result::Kind::Malformed;
        result.reason = parse.reason;
    } else if (parse.elements.isEmpty()) {
        result.kind = Gs1Result::Kind::Malformed;
        result.reason = u"내용 없음"_s;
    } else {
        result.kind = Gs1Result::Kind::Label;
        result.label.elements = parse.elements;
    }
    return result;
}

} // namespace mvpda
