// The nine topics that are one page each: A to H and J.
#pragma once

#include "rere/screens/topic_page.h"

namespace rere {

// The page of a single-page topic letter (A to H, J), or nullptr.
const TopicPage<>* singlePage(char letter);

}  // namespace rere
