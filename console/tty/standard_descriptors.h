// The three standard descriptors, checked before anything opens a file.
// A descriptor left closed by the caller (`rere <&-`) would be the number
// the next open gets: the terminal's wake-up pipe would become standard
// input, and rere would wait on itself forever.
#pragma once

namespace console::tty {

// Throws Failure when standard input or output is closed, when input cannot
// be read (`rere 0>file`, `rere <.`) or output cannot be written
// (`rere 1<file`). A closed standard error alone is not worth refusing a run
// for: /dev/null takes its place, so that no later descriptor lands on 2.
void checkStandardDescriptors();

}  // namespace console::tty
