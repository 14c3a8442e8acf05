// RegisterBuiltinDrivers: the drivers the engine library is built with.
#pragma once

namespace qk {

class ZdbEnvironment;

// Makes `environment` create the built-in connections by their TYP: "TXT"
// (delimited text tables). libdbengine runs it on every environment it
// makes; tests and benchmarks that link the same assembly get the same.
void RegisterBuiltinDrivers(ZdbEnvironment& environment);

} // namespace qk
