// The fakes are header-only; this unit gives their library a body.
#include "platform/fakes/fake_door.h"
