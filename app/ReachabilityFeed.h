#pragma once

#include <QObject>

// Feeds the platform's reachability reports into kit::net::Reachability for
// the program's lifetime. Without a backend the state stays unknown.
class ReachabilityFeed {
public:
    ReachabilityFeed();
    ~ReachabilityFeed();
    ReachabilityFeed(const ReachabilityFeed&) = delete;
    ReachabilityFeed& operator=(const ReachabilityFeed&) = delete;

private:
    void update();
    QObject context_;
};
