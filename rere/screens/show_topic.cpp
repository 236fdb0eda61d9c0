/*
 * Routes a topic letter to the code that draws it, and tells how many pages it has.
 */
#include "rere/screens/show_topic.h"

#include "rere/screens/credits.h"
#include "rere/screens/single_pages.h"
#include "rere/screens/walkthrough.h"

namespace rere {

void showTopic(console::TextConsole& console, char letter) {
    switch (letter) {
    case 'I':
        runWalkthrough(console);
        return;
    case 'K':
        drawPage(console, creditsPage);
        return;
    default:
        // A letter with no page draws nothing, leaving the screen as it was.
        if (const TopicPage<>* page = singlePage(letter)) drawPage(console, *page);
        return;
    }
}

int pageCount(char letter) { return letter == 'I' ? walkthroughPageCount : 1; }

}  // namespace rere
