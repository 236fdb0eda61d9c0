// The three standard descriptors, checked before anything opens a file.
// A descriptor left closed by the caller (`rere <&-`) would be the number
// the next open gets: the terminal's wake-up pipe would become standard
// input, and rere would wait on itself forever.
#pragma once

namespace console::tty {

// True when standard input and output are open. When either is closed, says
// so in one line on standard error (if that is open) and returns false. A
// closed standard error alone is not worth refusing a run for: /dev/null
// takes its place, so that no later descriptor lands on 2.
bool standardDescriptorsOpen();

}  // namespace console::tty
