// The program's node builder run on a plain level, its output taken into the
// records of the plain builder (tests/support/nodesref.h) so that the two can
// be compared.
#pragma once

#include <string>

#include "tests/support/nodesref.h"

namespace nodesrun {

// Loads the level into the program's vertex and linedef arrays, and releases
// them again.
void Install(const nodesref::Level &lev);
void Uninstall();

// Builds the nodes as saving does, with the given split factor, and releases
// everything the build made. countsAgree, when given, tells whether NumSegs
// and NumSSectors matched the lists that the build left.
nodesref::Result BuildWithProgram(const nodesref::Level &lev, int splitFactor,
                                  bool *countsAgree = nullptr);

// The first difference between two builds, or "".
std::string Diff(const nodesref::Result &a, const nodesref::Result &b);

}  // namespace nodesrun
