# find_package(Lintel CONFIG): the Lintel door toolkit as imported targets.
# Lintel::lintel is the whole toolkit (link it and include <lintel/lintel.h>);
# Lintel::fakes adds the platform fakes for a door's tests.
include("${CMAKE_CURRENT_LIST_DIR}/LintelTargets.cmake")
