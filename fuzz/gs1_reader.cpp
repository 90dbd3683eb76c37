// The GS1-128 reader of other firms' meat labels: a scan, as the scanner types it, goes through
// ReadGs1. A label it accepts must hold fields of a valid length, character set and check digit,
// since the screens record them: of AIs it knows, or of others in the shape GS1's predefined
// lengths give them (and then only when the scan carries a GS1 mark); a scan it rejects must say
// why when it carries a GS1 mark, and stay a plain barcode without one.
//
// Input: the scanned text (UTF-8, and the same bytes as Latin-1).

#include "meat/base/gs1.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace mvpda;
using namespace Qt::StringLiterals;

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "gs1 reader: %s\n", what);
    std::abort();
}

bool digitsOnly(const QString& text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

struct Field {
    int minLength;
    int maxLength;
    bool numeric;
    bool checkDigit;
    bool date = false;
};

// The AIs a label may carry and the shape of their values, restated here so that the reader's
// own table is checked against it.
std::optional<Field> fieldOf(const QString& ai) {
    if (ai == u"00")
        return Field{18, 18, true, true};
    if (ai == u"01" || ai == u"02")
        return Field{14, 14, true, true};
    if (ai == u"10" || ai == u"21")
        return Field{1, 20, false, false};
    if (ai == u"11" || ai == u"13" || ai == u"15" || ai == u"17")
        return Field{6, 6, true, false, true};
    if (ai == u"37")
        return Field{1, 8, true, false};
    if (ai == u"251")
        return Field{1, 30, false, false};
    if (ai == u"422")
        return Field{3, 3, true, false};
    if (ai.size() == 4 && ai.startsWith(u"310") && ai.back() >= u'0' && ai.back() <= u'5')
        return Field{6, 6, true, false};
    if (ai.size() == 4 && ai.startsWith(u"392") && ai.back() >= u'0' && ai.back() <= u'9')
        return Field{1, 15, true, false};
    return std::nullopt;
}

// Any other AI as GS1 reads it by its first two digits: the AI's length, and a numeric value of
// fixed length where GS1 predefines one; otherwise 1 to 90 characters.
std::optional<Field> otherFieldOf(const QString& ai) {
    if (ai.size() < 2 || !digitsOnly(ai) || ai.startsWith(u"310"))
        return std::nullopt;
    const int lead = ai.left(2).toInt();
    const struct {
        int first, last, aiLength, fixedLength;
    } prefixes[] = {{0, 0, 2, 18},  {1, 3, 2, 14},  {4, 4, 2, 16},  {11, 19, 2, 6}, {20, 20, 2, 2},
                    {23, 25, 3, 0}, {31, 36, 4, 6}, {39, 39, 4, 0}, {40, 40, 3, 0}, {41, 41, 3, 13},
                    {42, 42, 3, 0}, {43, 43, 4, 0}, {70, 70, 4, 0}, {71, 71, 3, 0}, {72, 89, 4, 0}};
    int aiLength = 2;
    int fixedLength = 0;
    for (const auto& p : prefixes) {
        if (lead >= p.first && lead <= p.last) {
            aiLength = p.aiLength;
            fixedLength = p.fixedLength;
        }
    }
    if (ai.size() != aiLength)
        return std::nullopt;
    if (fixedLength > 0)
        return Field{fixedLength, fixedLength, true, false};
    return Field{1, 90, false, false};
}

// The 82 characters of GS1 alphanumeric fields: printable ASCII without the blank and these.
bool gs1Chars(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x21 || c.unicode() > 0x7E ||
            QLatin1StringView("#$@[\\]^`{|}~").contains(c))
            return false;
    return true;
}

bool validDate(const QString& yymmdd) {
    const int month = yymmdd.mid(2, 2).toInt();
    const int day = yymmdd.mid(4, 2).toInt();
    return month >= 1 && month <= 12 && day <= 31;
}

bool marked(const QString& scan) {
    return scan.startsWith(u"]C1") || scan.startsWith(u"]e0") || scan.startsWith(u"]d2") ||
           scan.startsWith(u"]Q3") || scan.contains(QChar(0x1D));
}

void checkLabel(const QString& scan, const Gs1Label& label) {
    if (label.elements.isEmpty())
        fail("a label without fields");
    qsizetype length = 0;
    for (const Gs1Element& e : label.elements) {
        std::optional<Field> field = fieldOf(e.ai);
        if (!field && !marked(scan))
            fail("a scan without a mark was read with an AI the reader has no rule for");
        if (!field)
            field = otherFieldOf(e.ai);
        if (!field)
            fail("a label with an AI of a shape GS1 does not give");
        if (e.value.size() < field->minLength || e.value.size() > field->maxLength)
            fail("a field of the wrong length");
        if (field->numeric ? !digitsOnly(e.value) : !gs1Chars(e.value))
            fail("a field with characters it may not hold");
        if (field->checkDigit && Gs1CheckDigit(QStringView(e.value).chopped(1)) != e.value.back())
            fail("a field with a wrong check digit");
        if (field->date && !validDate(e.value))
            fail("a field with a bad date");
        if (!scan.contains(e.ai + e.value))
            fail("a field that is not in the scan");
        length += e.ai.size() + e.value.size();
    }
    if (length > scan.size())
        fail("a label longer than its scan");
    if (const std::optional<Fixed> kg = label.netWeightKg();
        kg && (*kg < Fixed() || *kg > Fixed::fromWhole(1000000)))
        fail("a weight out of range");
    if (label.describe().size() > 28)
        fail("a line too long for the screen");
}

void checkScan(const QString& scan) {
    const Gs1Result result = ReadGs1(scan);
    switch (result.kind) {
    case Gs1Result::Kind::Label:
        if (!result.reason.isEmpty())
            fail("a label with a reason");
        checkLabel(scan, result.label);
        if (!marked(scan) &&
            (result.label.elements.size() < 2 ||
             (result.label.value(u"01").isEmpty() && result.label.value(u"02").isEmpty())))
            fail("a scan without a mark was read as a label without a product and more");
        break;
    case Gs1Result::Kind::Malformed:
        if (!marked(scan))
            fail("a scan without a mark was called malformed");
        if (result.reason.isEmpty())
            fail("a malformed scan without a reason");
        if (!result.label.elements.isEmpty())
            fail("a malformed scan with fields");
        break;
    case Gs1Result::Kind::NotGs1:
        if (marked(scan))
            fail("a marked scan was called a plain barcode");
        if (!result.reason.isEmpty() || !result.label.elements.isEmpty())
            fail("a plain barcode with a reason or fields");
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkScan(QString::fromUtf8(bytes));
    checkScan(QString::fromLatin1(bytes));
    return 0;
}
