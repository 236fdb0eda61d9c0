// A program file's pages as the first start of an installed program finds
// them. How a file came into the page cache (written by the linker, read
// by a tool, read ahead by an exec) decides the blocks in which a process
// gets its pages mapped, and so its resident set: dropping the file from
// the cache before the runs gives every program the same history.
#pragma once

#include <string>

namespace bench {

// Writes the file's dirty pages out and drops them all from the page cache;
// does nothing where that is not allowed.
void dropFromPageCache(const std::string& path);

}  // namespace bench
