// The signals whose arrival rere must survive long enough to put the
// terminal back, as the kernel decides them rather than as rere's own table
// says: a signal the table wrongly calls harmless still becomes a case.
#pragma once

#include <vector>

namespace e2e {

// Every signal from 1 to NSIG - 1 that ends a process without a handler
// and that a program can catch, SIGPIPE aside.
std::vector<int> endingSignals();

}  // namespace e2e
