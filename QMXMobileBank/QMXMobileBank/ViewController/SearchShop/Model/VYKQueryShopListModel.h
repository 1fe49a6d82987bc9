#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/Model/VYKSearchBranchListModel.h"

// The paged merchant queries ("act013" nearby, "act014" by area): like the
// branch search, every parameter travels in the URL's query with the page
// number and size put in before each request, and no body is sent.
class VYKQueryShopListModel : public VYKSearchBranchListModel {};
