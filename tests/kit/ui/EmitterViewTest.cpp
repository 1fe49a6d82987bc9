#include "tests/kit/ui/UiFixture.h"

#include "kit/ui/EmitterView.h"

using namespace kit::ui;

namespace {

// One straight-up cell: ten a second, 100 points a second, one second long,
// born along a 40-point line centred on (100, 300).
class EmitterViewTest : public UiTest {
protected:
    EmitterView view;
    EmitterCell cell;

    EmitterViewTest()
    {
        view.setFrame(QRectF(0, 0, 200, 300));
        view.setEmitterPosition(QPointF(100, 300));
        view.setEmitterWidth(40);
        view.setSeed(7);
        cell.birthRate = 10;
        cell.lifetime = 1;
        cell.velocity = 100;
        cell.color = QColor(255, 0, 0);
        cell.alphaSpeed = -0.5;
    }
};

TEST_F(EmitterViewTest, ParticlesAppearMoveAndAreGoneWhenItEnds)
{
    view.setEmitterCells({cell});
    view.start();
    EXPECT_TRUE(view.particles().empty());  // nothing before the clock moves
    advance(0.5);
    const auto& born = view.particles();
    ASSERT_GE(born.size(), 4u);
    ASSERT_LE(born.size(), 6u);
    for (const auto& p : born) {
        EXPECT_GE(p.position.x(), 80);
        EXPECT_LE(p.position.x(), 120);
        // born at the line, then risen by its speed for its age
        EXPECT_NEAR(p.position.y(), 300 - 100 * p.age, 1e-6);
        EXPECT_NEAR(p.alpha, 1 - 0.5 * p.age, 1e-6);
        EXPECT_DOUBLE_EQ(p.red, 1);
    }
    const double firstY = born.front().position.y();
    advance(0.2);
    EXPECT_LT(view.particles().front().position.y(), firstY);

    view.stop();
    EXPECT_TRUE(view.isRunning());  // the ones alive finish their lives
    const std::size_t left = view.particles().size();
    advance(0.5);
    EXPECT_LT(view.particles().size(), left);  // no new births
    advance(0.6);
    EXPECT_TRUE(view.particles().empty());
    EXPECT_FALSE(view.isRunning());
}

TEST_F(EmitterViewTest, ParticlesBornOfParticlesStartWhereTheirParentIsAndFall)
{
    EmitterCell child;
    child.birthRate = 1 / EmitterView::kTick;  // one a tick
    child.lifetime = 0.5;
    child.yAcceleration = 60;
    cell.emitterCells.push_back(child);
    view.setEmitterCells({cell});
    view.start();
    advance(0.3);
    std::size_t parents = 0, children = 0;
    for (const auto& p : view.particles()) {
        if (p.cell->emitterCells.empty()) {
            ++children;
            // born with no speed, then pulled down a tick at a time
            EXPECT_NEAR(p.velocity.y(), 60 * p.age, 1e-6);
            EXPECT_DOUBLE_EQ(p.velocity.x(), 0);
            // a white child in its red parent's colour
            EXPECT_NEAR(p.red, 1, 1e-9);
            EXPECT_NEAR(p.green, 0, 1e-9);
        } else {
            ++parents;
        }
    }
    EXPECT_GE(parents, 2u);
    EXPECT_GE(children, parents);
    view.stop();
    advance(1.6);  // the last parent's life, then its last child's
    EXPECT_TRUE(view.particles().empty());
    EXPECT_FALSE(view.isRunning());
}

TEST_F(EmitterViewTest, StopBeforeAnyBirthEndsAtOnce)
{
    view.setEmitterCells({cell});
    view.start();
    view.stop();
    EXPECT_FALSE(view.isRunning());
    advance(1);
    EXPECT_TRUE(view.particles().empty());
}

}  // namespace
