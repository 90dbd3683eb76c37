/*
 * Describes the vendor search over mm_com with com_cd and com_nm.
 */
#include "vendors.h"

namespace mvpda {

MasterSearch VendorSearch() {
    return {QStringLiteral("mm_com"), QStringLiteral("com_cd"), QStringLiteral("com_nm"),
            QStringLiteral("com_nm")};
}

} // namespace mvpda
