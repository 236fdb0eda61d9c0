#include "rere/main.h"

#include "rere/screens/help_box.h"
#include "rere/screens/show_topic.h"

namespace rere {

using console::KeyText;

KeyText reduceKey(const KeyText& key) { return key.substr(key.size() - 1); }

std::optional<char> topicLetter(char reducedKey) {
    // Exact byte comparisons, upper case then lower: no other folding.
    for (char letter = 'A'; letter <= 'K'; ++letter) {
        if (reducedKey == letter || reducedKey == letter - 'A' + 'a') return letter;
    }
    return std::nullopt;
}

void exitHelp(console::TextConsole& console) { console.endProcess(0); }

void runHelp(console::TextConsole& console) {
    drawFooterPrompt(console);
    drawHelpBox(console);
    // The loop keeps no record of what is on screen: the same dispatch
    // applies over the menu and over a page.
    for (;;) {
        const char key = reduceKey(console::waitForKey(console)).front();
        if (key == console::escapeKey) {
            exitHelp(console);
            return;
        }
        if (const std::optional<char> topic = topicLetter(key)) {
            showTopic(console, *topic);
        } else {
            drawHelpBox(console);
        }
    }
}

}  // namespace rere
