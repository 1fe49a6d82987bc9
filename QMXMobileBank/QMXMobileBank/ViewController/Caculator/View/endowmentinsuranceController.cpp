/*
 * Supplies the ContributionView base with three result captions: personal share, employer's share
 * and total.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/endowmentinsuranceController.h"

namespace {
const char* kResults[3] = {"个人月缴费额", "单位月缴费额", "月缴费总额"};
}

endowmentinsuranceController::endowmentinsuranceController() : ContributionView(kResults) {}

endowmentinsuranceController::~endowmentinsuranceController() = default;
