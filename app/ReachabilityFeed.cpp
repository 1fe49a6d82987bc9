/*
 * Copies the platform's reachability and transport medium into the shared state: once on
 * construction, again on each change signal, and back to unknown on destruction.
 */
#include "app/ReachabilityFeed.h"

#include "kit/net/Reachability.h"

#include <QNetworkInformation>

ReachabilityFeed::ReachabilityFeed()
{
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return;
    auto* info = QNetworkInformation::instance();
    if (!info)
        return;
    // With context_ as receiver, the connections end with this object, so no lambda runs on a dead
    // one.
    QObject::connect(info, &QNetworkInformation::reachabilityChanged, &context_, [this] { update(); });
    QObject::connect(info, &QNetworkInformation::transportMediumChanged, &context_, [this] { update(); });
    update();
}

ReachabilityFeed::~ReachabilityFeed()
{
    kit::net::Reachability::shared().setState(std::nullopt);
}

void ReachabilityFeed::update()
{
    auto* info = QNetworkInformation::instance();
    if (!info)
        return;
    kit::net::Reachability::shared().setState(
        kit::net::Reachability::stateFor(info->reachability(), info->transportMedium()));
}
