// The bank is the client's test peer: whatever a test or a fuzzer sends it
// must get an answer, never a crash. Drives its request handling in process:
// the first byte picks the way in, the rest is the input.
//   0  a request: "METHOD\nTARGET\nBODY" (query decoding, the test
//      endpoints' JSON, the paged list, the menus and their icons, the
//      one-time-code servlets, the sign-in services)
//   1  a one-time-code servlet body (challenge, then response)
//   2  a request envelope
//   3  a protected text
//   4  a service name with its query values
#include "tools/testbank/login/LoginServices.h"
#include "tools/testbank/otp/OtpServices.h"
#include "tools/testbank/otp/OtpServlets.h"
#include "tools/testbank/protect/EnvelopeDecoder.h"
#include "tools/testbank/protect/KeyPair.h"
#include "tools/testbank/protect/ProtectedFormat.h"
#include "tools/testbank/server/FoundationServices.h"
#include "tools/testbank/server/MenuServices.h"
#include "tools/testbank/server/SearchServices.h"
#include "tools/testbank/server/TestBank.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const testbank::protect::KeyPair& keys()
{
    // One small key for the whole run: making it is slow.
    static const auto pair = testbank::protect::KeyPair::generate(1024);
    if (!pair)
        std::abort();
    return *pair;
}

void request(const std::string& input)
{
    const size_t a = input.find('\n');
    const size_t b = a == std::string::npos ? std::string::npos : input.find('\n', a + 1);
    const std::string method = input.substr(0, a);
    const std::string target = a == std::string::npos ? "/ent_bank/" : input.substr(a + 1, b - a - 1);
    const std::string body = b == std::string::npos ? std::string() : input.substr(b + 1);

    testbank::TestBank::Options options;
    options.faultListeners = false;
    options.maxHangSeconds = 0;  // scripted hangs and delays end at once
    options.maxRecorded = 8;
    // A fresh bank and servlets each time: nothing piles up across inputs.
    testbank::OtpServlets servlets(20);
    testbank::TestBank bank(options);
    testbank::FoundationServices::install(bank);
    testbank::SearchServices::install(bank);
    testbank::MenuServices::install(bank);
    testbank::OtpServices::install(bank, servlets);
    testbank::LoginServices login(bank, {&keys(), "MRQFNZTLMRQFNZTL", {}, "ZE0000000001"});
    login.install();
    bank.serveInProcess(method, target, body);
    // A script the request may have set is served too.
    bank.serveInProcess(method, target, body);
    bank.serveInProcess("GET", "/__testbank/requests", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
    case 0:
        request(input);
        break;
    case 1: {
        testbank::OtpServlets servlets(20);
        servlets.challenge(input);
        servlets.response(input);
        break;
    }
    case 2: {
        testbank::protect::EnvelopeDecoder decoder(keys(), "MRQFNZTLMRQFNZTL");
        std::string error;
        decoder.open(input, &error);
        break;
    }
    case 3: {
        testbank::protect::ProtectedFormat format("8642097531864209", "QPQPQPMRWLNU47Kh");
        format.decode(input);
        testbank::protect::ProtectedFormat::unwrap(input);
        break;
    }
    case 4:
        testbank::TestBank::splitService(input);
        break;
    }
    return 0;
}
