# The terminals of the real-terminal matrix, each with the Debian package it
# comes in (which also gives its version), and what runs them headless:
# Xvfb and xdotool for the X terminals, sway and wtype for foot. tmux runs
# GNU screen and presses its keys, and runs wine's console, whose programs
# mingw-w64 cross-builds (with GoogleTest's sources, which they link). Read both by cmake/TestPackages.cmake,
# before the project, and by tests/terminals/CMakeLists.txt.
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
  wine             wine
)

set(RERE_TERMINAL_TOOLS xvfb xdotool fonts-dejavu-core sway wtype tmux
    g++-mingw-w64-x86-64-posix googletest)
