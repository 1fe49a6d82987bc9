/*
 * Defines the defaulted constructor and destructor; DayDepositView supplies the behaviour.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/NoticeLoans.h"

NoticeLoans::NoticeLoans() = default;

NoticeLoans::~NoticeLoans() = default;
