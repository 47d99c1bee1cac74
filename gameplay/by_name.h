#pragma once
// The by-name service calls moved to core (the vehicle's R restart hides the banner too); this
// header keeps the old include path of the folders above gameplay working while they move.
#include "core/by_name.h"
