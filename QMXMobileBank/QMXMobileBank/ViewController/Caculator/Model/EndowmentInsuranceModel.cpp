/*
 * Refreshes on construction through a class-qualified call: the base values come first and the
 * edited field last, so the base step cannot override that choice.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/EndowmentInsuranceModel.h"

EndowmentInsuranceModel::EndowmentInsuranceModel()
{
    EndowmentInsuranceModel::CaclWorkDidRefresh();
}

void EndowmentInsuranceModel::CaclWorkDidRefresh()
{
    ContributionModel::CaclWorkDidRefresh();
    setEditingField(Field::PersonLastYearMonthSalary);
}
