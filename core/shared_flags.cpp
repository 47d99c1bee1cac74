#include "core/shared_flags.h"

namespace dd::core {

// Not constinit: a program that names the record itself (a test) holds its own copy of it,
// and only a constructor run at load time gives that copy's string its own storage. The
// owners' statics bind to the record's address, which needs no constructor.
SharedFlags sharedFlags;

DriverInput& driverInput() {
    return sharedFlags.input;
}

}  // namespace dd::core
