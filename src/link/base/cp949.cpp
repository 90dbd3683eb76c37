#include "cp949.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace mvpda {

// Windows code page 949 (Unified Hangul Code). ICU's "CP949" is IBM's 949, which encodes the
// syllables outside KS X 1001 differently ("똠" is 8C 63 on Windows, AF FE there).
constexpr char CodePage949[] = "windows-949";

namespace {

// Opening a converter costs far more than converting one frame, and a download converts every
// row: each thread keeps one of each.
QString decodeCp949(QByteArrayView bytes) {
    thread_local QStringDecoder decoder(CodePage949);
    decoder.resetState();
    return decoder.decode(bytes);
}

// Every character of two bytes, as the converter reads it: a lead byte 81..FE, a trail byte
// 41..FE. The converter's call costs more than a row's name, so the rows' text is read through
// this table, made by the converter once; a pair it does not map is 0.
constexpr uchar FirstLead = 0x81;
constexpr uchar FirstTrail = 0x41;
constexpr int Trails = 0xFE - FirstTrail + 1;
constexpr int Pairs = (0xFE - FirstLead + 1) * Trails;

bool isPair(uchar lead, uchar trail) {
    return lead >= FirstLead && lead <= 0xFE && trail >= FirstTrail && trail <= 0xFE;
}

int pairIndex(uchar lead, uchar trail) {
    return (lead - FirstLead) * Trails + (trail - FirstTrail);
}

struct PairTable {
    PairTable() : chars(Pairs, 0) {
        // All pairs in one call, each followed by a line break: a pair the converter refuses
        // cannot take the break with it, so the lines match the pairs one to one.
        QByteArray all;
        all.reserve(Pairs * 3);
        for (int lead = FirstLead; lead <= 0xFE; ++lead)
            for (int trail = FirstTrail; trail <= 0xFE; ++trail)
                all.append(char(lead)).append(char(trail)).append('\n');
        const QStringList lines = decodeCp949(all).split(QLatin1Char('\n'));
        if (lines.size() != Pairs + 1)
            return; // every text then goes through the converter
        for (int i = 0; i < Pairs; ++i) {
            const QString& line = lines.at(i);
            if (line.size() == 1 && line.at(0).unicode() >= 0x80 &&
                line.at(0) != QChar::ReplacementCharacter)
                chars[i] = line.at(0).unicode();
        }
    }
    std::vector<char16_t> chars;
};

} // namespace

QString FromCp949(const QByteArray& bytes) {
    // Codes and numbers are ASCII, which the code page keeps as it is; the converter costs more.
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    static const PairTable table;
    const char16_t* const pairs = table.chars.data();
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    char16_t* const start = out;
    const auto* in = reinterpret_cast<const uchar*>(bytes.constData());
    const uchar* const end = in + bytes.size();
    while (in != end) {
        const uchar byte = *in++;
        if (byte < 0x80) {
            *out++ = byte;
            continue;
        }
        const char16_t c = in != end && isPair(byte, *in) ? pairs[pairIndex(byte, *in)] : 0;
        if (c == 0)
            return decodeCp949(bytes); // what the converter makes of bytes it does not map
        *out++ = c;
        ++in;
    }
    text.truncate(out - start);
    return text;
}

QByteArray ToCp949(const QString& text) {
    thread_local QStringEncoder encoder(CodePage949);
    encoder.resetState();
    return encoder.encode(text);
}

QString FromUtf8(const QByteArray& bytes) {
    return QString::fromUtf8(bytes);
}

} // namespace mvpda
