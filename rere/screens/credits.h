// Topic K: the maker's credits, one page drawn like any single page.
#pragma once

#include "rere/screens/topic_page.h"

namespace rere {

extern const TopicPage creditsPage;

}  // namespace rere
