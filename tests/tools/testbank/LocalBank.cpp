/*
 * Starts one bank per process and points the client's settings at it. configureClient(), reset()
 * and the URL helpers all go through shared(), so whichever runs first starts the server. reset()
 * works on the running bank and installs the same five service groups again, so a group added in
 * shared() belongs there too.
 */
#include "tests/tools/testbank/LocalBank.h"

#include "kit/core/RunLoop.h"
#include "kit/core/Settings.h"
#include "kit/net/NetworkSession.h"
#include "tools/testbank/server/FoundationServices.h"
#include "tools/testbank/server/InformationServices.h"
#include "tools/testbank/server/MenuServices.h"
#include "tools/testbank/server/QRCodeServices.h"
#include "tools/testbank/server/SearchServices.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace qmxtest {

testbank::TestBank& LocalBank::shared()
{
    // The initialiser runs once, on the first call. A bank that cannot start aborts the process
    // here, so callers can rely on the reference.
    static std::unique_ptr<testbank::TestBank> bank = [] {
        testbank::TestBank::Options options;
        options.maxHangSeconds = 15;
        auto b = std::make_unique<testbank::TestBank>(options);
        testbank::FoundationServices::install(*b);
        testbank::MenuServices::install(*b);
        testbank::InformationServices::install(*b);
        testbank::QRCodeServices::install(*b);
        testbank::SearchServices::install(*b);
        if (!b->start()) {
            std::fprintf(stderr, "the local bank did not start\n");
            std::abort();
        }
        return b;
    }();
    return *bank;
}

void LocalBank::configureClient()
{
    auto& bank = shared();
    auto& settings = kit::core::Settings::shared();
    // The CA file is set before the trust anchors are loaded below, and it stays the same on later
    // calls because the bank does.
    settings.set("net.caFiles", QStringList{QString::fromStdString(bank.caFile())});
    settings.set("server.productionBase", baseUrl());
    // Loading the anchors reads the system's store: once per process is enough.
    static bool anchorsLoaded = false;
    if (!anchorsLoaded) {
        kit::net::NetworkSession::shared().reloadTrustAnchors();
        anchorsLoaded = true;
    }
    kit::net::NetworkSession::shared().setOnline(std::nullopt);
}

void LocalBank::reset()
{
    auto& bank = shared();
    // Requests an earlier test left hanging are let go before its scripts and record are cleared.
    bank.releaseHangs();
    bank.clearScripts();
    bank.clearRequests();
    testbank::FoundationServices::install(bank);
    testbank::MenuServices::install(bank);
    testbank::InformationServices::install(bank);
    testbank::QRCodeServices::install(bank);
    testbank::SearchServices::install(bank);
}

bool LocalBank::runUntil(const std::function<bool()>& pred, double seconds)
{
    return kit::core::RunLoop::main().runUntil(pred, seconds);
}

QString LocalBank::baseUrl()
{
    return QString::fromStdString(shared().baseUrl());
}

QString LocalBank::urlFor(const QString& service)
{
    // The service is given without a leading slash, as in "loginOut.do".
    return baseUrl() + "/" + service;
}

}  // namespace qmxtest
