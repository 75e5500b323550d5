/*
 * Names the platform of this build with a fixed string.
 */
#include "plat/Platform.h"

namespace plat {

const char* platformName() {
    return "desktop";
}

}  // namespace plat
