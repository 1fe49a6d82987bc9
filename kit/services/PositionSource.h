#pragma once

#include <functional>
#include <memory>

namespace kit::services {

// A place on the earth, in degrees.
struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Coordinate&) const = default;
};

// The great-circle distance between two places, in metres.
double distanceInMetres(const Coordinate& a, const Coordinate& b);

// The device's position: fixes arrive on the main thread while started. The
// source does not thin them out; whoever listens keeps or drops them.
class PositionSource {
public:
    using FixHandler = std::function<void(const Coordinate&)>;
    using Factory = std::function<std::unique_ptr<PositionSource>()>;

    virtual ~PositionSource();

    // Hints for the device; a source may ignore them.
    void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
    double desiredAccuracy() const { return desiredAccuracy_; }

    void setFixHandler(FixHandler handler) { handler_ = std::move(handler); }
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isStarted() const = 0;

    // A new source from the installed factory (the device's by default).
    static std::unique_ptr<PositionSource> create();
    // An empty factory puts the device's back.
    static void setFactory(Factory factory);

protected:
    PositionSource() = default;
    // Hands a fix to the listener; nothing when there is none.
    void deliver(const Coordinate& fix) const;

private:
    double desiredAccuracy_ = 0;
    FixHandler handler_;
};

}  // namespace kit::services
