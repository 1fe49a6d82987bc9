/*
 * Runs the inherited refresh once and adds no behaviour of its own.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/HousingFundModel.h"

HousingFundModel::HousingFundModel()
{
    CaclWorkDidRefresh();
}
