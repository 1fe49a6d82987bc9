/*
 * Passes the personal, employer and total deposit captions to the ContributionView base.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/housingfundView.h"

namespace {
const char* kResults[3] = {"个人月缴存额", "单位月缴存额", "月缴存总额"};
}

housingfundView::housingfundView() : ContributionView(kResults) {}

housingfundView::~housingfundView() = default;
