#!/usr/bin/env bash
# Puts the kernel of Debian's package PACKAGE at VERSION at OUT, taken from
# the package with apt-get download: nothing is installed.
#
# usage: fetch_kernel.sh PACKAGE VERSION OUT
set -euo pipefail

if [[ $# -ne 3 ]]; then
    echo "usage: $0 PACKAGE VERSION OUT" >&2
    exit 2
fi
package=$1 version=$2 out=$3
mkdir -p "$(dirname "$out")"
work=$(mktemp -d "$out.XXXXXX")
trap 'rm -rf "$work"' EXIT

if ! (cd "$work" && apt-get download "$package=$version"); then
    echo "$0: could not download $package $version; after 'apt-get update'," \
        "configure again to take the kernel the package lists name now" >&2
    exit 1
fi
# Only the kernel: the modules are not needed, as the console, the serial
# ports, the keyboard and the initramfs are built into Debian's kernel.
dpkg-deb --fsys-tarfile "$work"/*.deb | tar -x -C "$work" --wildcards './boot/vmlinuz-*'
mv "$work"/boot/vmlinuz-* "$out"
