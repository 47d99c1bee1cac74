#include "core/shared_flags.h"

// Constant-initialised: the flags hold their starting values before any other static of the
// program runs, whatever the order the libraries are loaded in.
constinit SharedFlags sharedFlags;
