#pragma once

#include "core/mastersearch.h"

namespace mvpda {

// The vendor master searched by a piece of the vendor code or name.
MasterSearch VendorSearch();

} // namespace mvpda
