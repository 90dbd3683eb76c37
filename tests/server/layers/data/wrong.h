#pragma once

// A lower layer that includes a higher one.
#include "server/link/server.h"
