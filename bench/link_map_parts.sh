#!/bin/sh
# What a statically linked executable is made of: the bytes each archive
# (the C library, the C++ runtime, the unwinder) and the program's own
# objects put into its code, read-only data, data and zero-initialised
# data, from the linker's map. The bench build writes one beside rere and
# beside the static reference:
#   bench/link_map_parts.sh build/bench/rere.map
# Sizes are those of the sections kept in the output, in KiB, each part in
# the order the linker first placed it.
set -eu
if [ $# -ne 1 ]; then
    echo "usage: $0 EXECUTABLE.map" >&2
    exit 2
fi
awk '
    # Input sections come after this line; those before it were discarded.
    /^Linker script and memory map/ { mapped = 1; next }
    !mapped { next }
    # "0x1c" as a number, in any awk.
    function hex(text,    value, i) {
        value = 0
        for (i = 3; i <= length(text); ++i)
            value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
        return value
    }
    function add(section, address, size, file,    kind, part) {
        if (hex(address) == 0) return
        if (section ~ /^\.(text|init|fini|plt)/) kind = "code"
        else if (section ~ /^\.(rodata|eh_frame|gcc_except_table|note|stapsdt)/) kind = "read-only data"
        else if (section ~ /^\.t?bss/) kind = "zero-initialised"
        else if (section ~ /^\.(t?data|init_array|fini_array|got|preinit_array)/) kind = "data"
        else return
        part = file
        if (part !~ /^\/usr\//) part = "the program"
        else if (part ~ /\(/) { sub(/\(.*/, "", part); sub(/.*\//, "", part) }
        else part = "start files"
        bytes[part, kind] += hex(size)
        if (!(part in seen)) { seen[part] = 1; order[++count] = part }
    }
    # A long section name stands on a line of its own, its address, size
    # and file on the next.
    /^ \.[^ ]+$/ { pending = $1; next }
    /^ \.[^ ]+ +0x[0-9a-f]+ +0x[0-9a-f]+ +[^ ]/ { add($1, $2, $3, $4); pending = ""; next }
    pending != "" && /^ +0x[0-9a-f]+ +0x[0-9a-f]+ +[^ ]/ { add(pending, $1, $2, $3) }
    { pending = "" }
    END {
        split("code,read-only data,data,zero-initialised", kinds, ",")
        printf "| %-13s |", "part"
        for (k = 1; k <= 4; ++k) printf " %16s |", kinds[k]
        printf "\n|---------------|"
        for (k = 1; k <= 4; ++k) printf "-----------------:|"
        printf "\n"
        for (p = 1; p <= count; ++p) {
            part = order[p]
            printf "| %-13s |", part
            for (k = 1; k <= 4; ++k) {
                printf " %16.1f |", bytes[part, kinds[k]] / 1024
                total[k] += bytes[part, kinds[k]]
            }
            printf "\n"
        }
        printf "| %-13s |", "total"
        for (k = 1; k <= 4; ++k) printf " %16.1f |", total[k] / 1024
        printf "\n"
    }
' "$1"
