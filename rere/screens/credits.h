// Topic K: the maker's credits, one page drawn like any single page.
#pragma once

#include "rere/screens/topic_page.h"

namespace rere {

// Rows 9 to 17 are a run each; rows 18 and 19 three runs each.
extern const TopicPage<15> creditsPage;

}  // namespace rere
