#pragma once
// Stand-ins for the services the phone gives the game. Each seam has a real
// default and can be replaced process-wide by a host or a test.

namespace plat {

/// Name of the platform this build stands in for ("desktop").
const char* platformName();

}  // namespace plat
