// The shared module: the exports come from the bills library. Each form holds the host's server
// object in its context and lets it go when it is freed, so unloading has nothing to release.
