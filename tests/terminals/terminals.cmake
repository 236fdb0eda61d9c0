# The terminals of the real-terminal matrix, each with the Debian package it
# comes in (which also gives its version), and what runs them headless:
# Xvfb and xdotool for the X terminals, sway and wtype for foot. tmux runs
# GNU screen and presses its keys. xterm.js runs in chromium, driven from
# node, whose npm packages build node-pty with python3, g++ and make. Read
# both by cmake/TestPackages.cmake, before the project, and by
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

set(RERE_TERMINAL_TOOLS xvfb xdotool fonts-dejavu-core sway wtype tmux nodejs chromium python3)
