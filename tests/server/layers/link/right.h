#pragma once

// A higher layer that includes a lower one.
#include "server/base/serverlog.h"
#include "server/data/schema.h"
