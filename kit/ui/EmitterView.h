#pragma once

#include "kit/core/RunLoop.h"
#include "kit/ui/Image.h"
#include "kit/ui/View.h"

#include <QColor>

#include <memory>
#include <random>
#include <vector>

namespace kit::ui {

// What one kind of particle does; a particle emits its children at their
// birth rates for as long as it lives. Speeds are changes per second.
struct EmitterCell {
    double birthRate = 0;      // particles a second
    double lifetime = 0;       // seconds
    double velocity = 0;       // points a second
    double velocityRange = 0;
    double emissionRange = 0;  // radians either side of straight up
    double yAcceleration = 0;  // points a second squared, downwards
    double scale = 1;
    double scaleSpeed = 0;
    QColor color = Qt::white;
    double redRange = 0, greenRange = 0, blueRange = 0;
    double redSpeed = 0, greenSpeed = 0, blueSpeed = 0, alphaSpeed = 0;
    double spin = 0;           // radians a second
    double spinRange = 0;
    Image contents;            // empty: a dot
    std::vector<EmitterCell> emitterCells;
};

// A particle painter on the clock: cells are born along a line (the
// emitter's position is its middle), move, age and die. Stopping ends new
// births from the emitter; the particles alive finish their lives, then the
// view stops ticking.
class EmitterView : public View {
public:
    struct Particle {
        const EmitterCell* cell;
        QPointF position;
        QPointF velocity;
        double age = 0;
        double scale = 1;
        double red = 1, green = 1, blue = 1, alpha = 1;
        double angle = 0, spin = 0;
        std::vector<double> owed;  // children not yet born, one a child cell
    };

    static constexpr double kTick = 1.0 / 30;

    EmitterView();
    ~EmitterView() override;
    QString className() const override { return QStringLiteral("CAEmitterView"); }

    void setEmitterPosition(const QPointF& p) { position_ = p; }
    QPointF emitterPosition() const { return position_; }
    void setEmitterWidth(double w) { width_ = w; }
    void setSeed(unsigned seed) { random_.seed(seed); }
    void setEmitterCells(std::vector<EmitterCell> cells);

    void start();
    void stop();
    bool isRunning() const { return static_cast<bool>(timer_); }
    bool isEmitting() const { return emitting_; }
    const std::vector<Particle>& particles() const { return particles_; }

    void draw(QPainter& painter, const QRectF& bounds) const override;

private:
    void tick();
    // A child takes on its parent's colour at its birth.
    struct Tint {
        double red = 1, green = 1, blue = 1, alpha = 1;
    };
    void spawn(const EmitterCell& cell, const QPointF& from, double along, const Tint& tint);
    double spread(double range);

    QPointF position_;
    double width_ = 0;
    std::vector<EmitterCell> cells_;
    std::vector<double> owed_;
    std::vector<Particle> particles_;
    bool emitting_ = false;
    std::mt19937 random_{1};
    std::unique_ptr<kit::core::Timer> timer_;
};

}  // namespace kit::ui
