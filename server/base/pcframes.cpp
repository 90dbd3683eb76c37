/*
 * Builds outgoing frames by encoding the code and the data to CP949 before framing; a row frame
 * first joins its fields with RowData.
 */
#include "pcframes.h"

#include "link/base/cp949.h"
#include "link/base/frame.h"

namespace mvpda::server {

QByteArray PcFrame(const QString& code, const QString& data) {
    return BuildFrame(ToCp949(code), ToCp949(data));
}

QByteArray PcRowFrame(const QString& code, const QStringList& fields) {
    return PcFrame(code, RowData(fields));
}

} // namespace mvpda::server
