/*
 * Simulates particles in fixed steps of a thirtieth of a second and paints them. Each tick ages,
 * moves and recolours the living, collects the children they owe, then adds those children and the
 * emitter's own births; draw only reads the result. Particles hold pointers into cells_, so that
 * vector may change only when no particle is left. The timer lives while the emitter is on or
 * particles remain.
 */
#include "kit/ui/EmitterView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kit::ui {

namespace {

// A birth is due once its share is whole; the ticks' sum of fractions falls a
// hair short of it (a rate of one a second must give its child at one second).
constexpr double kWhole = 1 - 1e-9;

}  // namespace

EmitterView::EmitterView()
{
    setUserInteractionEnabled(false);
    setBackgroundColor(Qt::transparent);
}

EmitterView::~EmitterView() = default;

void EmitterView::setEmitterCells(std::vector<EmitterCell> cells)
{
    particles_.clear();  // they point into the cells they came from
    cells_ = std::move(cells);
    // One running fraction for each cell, at the same index; replacing the cells starts them all
    // from zero.
    owed_.assign(cells_.size(), 0);
}

void EmitterView::start()
{
    emitting_ = true;
    // After a stop the old timer may still be running for the last particles; it is then reused.
    if (!timer_)
        timer_ = std::make_unique<kit::core::Timer>(kTick, true, [this] { tick(); });
}

void EmitterView::stop()
{
    emitting_ = false;
    if (particles_.empty())
        timer_.reset();
}

double EmitterView::spread(double range)
{
    // uniform in [-range, range]
    return range == 0 ? 0 : std::uniform_real_distribution<double>(-range, range)(random_);
}

// The cell's address is kept in the particle, so it must be an element of cells_ or of a cell
// nested in it, not a temporary.
void EmitterView::spawn(const EmitterCell& cell, const QPointF& from, double along, const Tint& tint)
{
    Particle p{&cell, from + QPointF(along, 0), {}};
    const double angle = spread(cell.emissionRange);
    const double speed = cell.velocity + spread(cell.velocityRange);
    // Angle 0 is straight up, and y grows downwards: speed 100 gives (0, -100), while a quarter
    // turn gives (100, 0).
    p.velocity = QPointF(std::sin(angle) * speed, -std::cos(angle) * speed);
    p.scale = cell.scale;
    // The variation is clamped before the parent's colour is multiplied in: 0.8 under a parent's
    // 0.5 gives 0.4.
    p.red = std::clamp(cell.color.redF() + spread(cell.redRange), 0.0, 1.0) * tint.red;
    p.green = std::clamp(cell.color.greenF() + spread(cell.greenRange), 0.0, 1.0) * tint.green;
    p.blue = std::clamp(cell.color.blueF() + spread(cell.blueRange), 0.0, 1.0) * tint.blue;
    p.alpha = cell.color.alphaF() * tint.alpha;
    p.spin = cell.spin + spread(cell.spinRange);
    p.owed.assign(cell.emitterCells.size(), 0);
    particles_.push_back(std::move(p));
}

void EmitterView::tick()
{
    const double dt = kTick;
    std::vector<Particle> alive;
    alive.reserve(particles_.size());
    struct Birth {
        const EmitterCell* cell;
        QPointF at;
        Tint tint;
    };
    // Births wait here because spawn appends to particles_, which would invalidate the references
    // of the loop below.
    std::vector<Birth> births;
    for (Particle& p : particles_) {
        p.age += dt;
        // A particle that expires in this tick is dropped before it can emit children.
        if (p.age >= p.cell->lifetime)
            continue;
        // Velocity changes first, so this tick's move already includes the acceleration.
        p.velocity.ry() += p.cell->yAcceleration * dt;
        p.position += p.velocity * dt;
        p.scale = std::max(0.0, p.scale + p.cell->scaleSpeed * dt);
        p.red = std::clamp(p.red + p.cell->redSpeed * dt, 0.0, 1.0);
        p.green = std::clamp(p.green + p.cell->greenSpeed * dt, 0.0, 1.0);
        p.blue = std::clamp(p.blue + p.cell->blueSpeed * dt, 0.0, 1.0);
        p.alpha = std::clamp(p.alpha + p.cell->alphaSpeed * dt, 0.0, 1.0);
        p.angle += p.spin * dt;
        for (std::size_t i = 0; i < p.owed.size(); ++i) {
            // A rate of 45 adds 1.5 each tick: the first tick gives one child and keeps 0.5, the
            // second reaches 2 and gives two.
            p.owed[i] += p.cell->emitterCells[i].birthRate * dt;
            for (; p.owed[i] >= kWhole; p.owed[i] -= 1)
                births.push_back({&p.cell->emitterCells[i], p.position, {p.red, p.green, p.blue, p.alpha}});
        }
        alive.push_back(std::move(p));
    }
    particles_ = std::move(alive);
    for (const Birth& b : births)
        spawn(*b.cell, b.at, 0, b.tint);
    if (emitting_) {
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            owed_[i] += cells_[i].birthRate * dt;
            // A width of 100 places births up to 50 points either side of the position.
            for (; owed_[i] >= kWhole; owed_[i] -= 1)
                spawn(cells_[i], position_, spread(width_ / 2), Tint{});
        }
    }
    setNeedsDisplay();
    if (!emitting_ && particles_.empty())
        timer_.reset();  // all gone: no more ticks until the next start
}

void EmitterView::draw(QPainter& painter, const QRectF& /*bounds*/) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Plain blending: the particles are painted straight onto the screen
    // under them, where adding light to a white screen would show nothing.
    for (const Particle& p : particles_) {
        QColor c;
        c.setRgbF(static_cast<float>(p.red), static_cast<float>(p.green), static_cast<float>(p.blue),
                  static_cast<float>(p.alpha));
        painter.save();
        // Moving first makes the rotation turn the particle about its own centre.
        painter.translate(p.position);
        painter.rotate(p.angle * 180 / std::numbers::pi);
        const Image& image = p.cell->contents;
        if (image.isNull()) {
            const double r = 4 * p.scale;
            painter.setPen(Qt::NoPen);
            painter.setBrush(c);
            painter.drawEllipse(QPointF(), r, r);
        } else {
            // The picture's shape in the particle's colour.
            QImage tinted(image.pixels().size(), QImage::Format_ARGB32_Premultiplied);
            tinted.fill(c);
            QPainter tint(&tinted);
            // Keeps the fill only as far as the picture is opaque; the picture's own colours have
            // no effect.
            tint.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            tint.drawImage(0, 0, image.pixels());
            tint.end();
            const QSizeF s = image.size() * p.scale;
            painter.drawImage(QRectF(QPointF(-s.width() / 2, -s.height() / 2), s), tinted);
        }
        painter.restore();
    }
    painter.restore();
}

}  // namespace kit::ui
