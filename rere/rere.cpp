// The rere executable: the help viewer on the terminal it was started in.
#include "console/text_console.h"
#include "rere/main.h"

int main() { return console::runOnTerminal(rere::runHelp); }
