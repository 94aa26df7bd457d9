// A hook for the tests of crash safety: every step of a save that changes
// what is on disk (a write, a length change, a sync, a rename, a removal)
// passes a fault point first. A test sets the number of the point at which
// the process kills itself with SIGKILL, as a power cut or a killed editor
// would stop it, and then looks at what the save left on disk. Unset (the
// normal case) a fault point only counts.
#pragma once

#include <cstdint>

namespace ombrelia {

// The process raises SIGKILL on reaching fault point n (counted from 1 by
// this process); 0 turns it off. Resets the count.
void SetKillAtFaultPoint(int64_t n);
// How many fault points this process has passed since the last reset.
int64_t FaultPointsPassed();
// Counts one fault point and raises SIGKILL when it is the chosen one.
void PassFaultPoint();

}  // namespace ombrelia
