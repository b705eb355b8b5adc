// The change notification of option objects and colours lives with the
// editor's option objects, below the colouring layer; this name stays for the
// colouring code that includes it from here.
#pragma once

#include "editor/notify_persistent.h"
