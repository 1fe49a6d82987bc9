/*
 * Adds nothing to the form, calendar and segment handling inherited from DayDepositView.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CurrentDepositView.h"

CurrentDepositView::CurrentDepositView() = default;

CurrentDepositView::~CurrentDepositView() = default;
