# The terminals of the real-terminal matrix, each with the Debian package it
# comes in (which also gives its version), and what runs them headless:
# Xvfb and xdotool for the X terminals, sway and wtype for foot. tmux runs
# GNU screen and presses its keys. QEMU boots the kernel of the Linux
# console (tests/terminals/linux_console, which fetches the kernel itself)
# with an initramfs of busybox and cpio. Read both by
# cmake/TestPackages.cmake, before the project, and by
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
  foot             foot
  tmux             tmux
  screen           screen
)

set(RERE_TERMINAL_TOOLS xvfb xdotool fonts-dejavu-core sway wtype tmux
  qemu-system-x86 busybox-static cpio)
