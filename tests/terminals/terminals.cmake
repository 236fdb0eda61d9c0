# The terminals of the real-terminal matrix, each with the Debian package it
# comes in (which also gives its version), and what runs them headless:
# Xvfb, xdotool and ImageMagick's import for the X terminals, sway, wtype
# and grim for foot. tmux runs GNU screen, presses its keys and reads both
# back, and runs wine's console, whose programs mingw-w64 cross-builds
# (with GoogleTest's sources, which they link). QEMU boots the kernel of
# the Linux console (linux_console/, which fetches the kernel itself) with
# an initramfs of busybox and cpio. xterm.js runs in chromium, driven from
# node, whose npm packages build node-pty with python3, g++ and make. Read
# by cmake/TestPackages.cmake, before the project, and by
# tests/terminals/CMakeLists.txt.
set(RERE_TERMINALS
  # terminal       package
  xterm            xterm
  urxvt            rxvt-unicode
  st               stterm
  kitty            kitty
  alacritty        alacritty
  xfce4-terminal   xfce4-terminal
  konsole          konsole
  mlterm           mlterm
  pterm            pterm
  terminology      terminology
  qterminal        qterminal
  foot             foot
  tmux             tmux
  screen           screen
  wine             wine
)

set(RERE_TERMINAL_TOOLS xvfb xdotool imagemagick fonts-dejavu-core sway wtype grim tmux
  qemu-system-x86 busybox-static cpio nodejs chromium python3
  g++-mingw-w64-x86-64-posix googletest)
