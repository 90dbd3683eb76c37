/*
 * Classifies characters that would break a displayed line or reorder it: C0 and C1 controls, line
 * and paragraph separators, and the bidirectional marks, embeddings, overrides and isolates.
 */
#include "controlchars.h"

namespace mvpda::server {

bool IsDirectionControl(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x061c || u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e) ||
           (u >= 0x2066 && u <= 0x2069);
}

bool IsControlCharacter(QChar c) {
    return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
           c.category() == QChar::Separator_Paragraph || IsDirectionControl(c);
}

} // namespace mvpda::server
