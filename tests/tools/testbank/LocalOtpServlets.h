#pragma once

#include "tests/tools/testbank/LocalBank.h"
#include "tools/testbank/otp/OtpServices.h"
#include "tools/testbank/otp/OtpServlets.h"

namespace qmxtest {

// The one-time-code servlets on the shared local bank, installed on first use
// with the stretch start of the client's default settings (link testbank_otp).
inline testbank::OtpServlets& localOtpServlets()
{
    static testbank::OtpServlets* s = [] {
        auto* servlets = new testbank::OtpServlets(20);
        testbank::OtpServices::install(LocalBank::shared(), *servlets);
        return servlets;
    }();
    return *s;
}

}  // namespace qmxtest
