/*
 * Assembles the app's top-level container and holds a fireworks show that can be laid over it. The
 * constructor sets the global state first, then the side panel, then the tabs. The show consists
 * of an emitter view and a transparent control above it, both owned by the root view and tracked
 * here by weak pointers. fireStar() puts them up and a touch on the control leads to
 * removefireworksEmitter(), which takes them down.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootViewController.h"

#include "QMXLibrary/Global/QMXGlobal.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/QMXLoginViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootTabBarViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Setting/VYKSettingViewController.h"
#include "kit/core/RunLoop.h"
#include "kit/media/SoundPlayer.h"
#include "kit/ui/Control.h"
#include "kit/ui/EmitterView.h"
#include "kit/ui/Image.h"
#include "kit/ui/Layer.h"
#include "kit/ui/View.h"

#include <numbers>
#include <random>

using namespace kit::ui;

namespace {

constexpr double kPi = std::numbers::pi;

// The rocket flies up and bursts into a short flare, which throws the sparks.
EmitterCell rocket()
{
    EmitterCell spark;
    // With 400 births a second and a flare that lives 0.35 seconds, one burst throws about 140
    // sparks.
    spark.birthRate = 400;
    spark.velocity = 125;
    // A full circle, so the sparks leave in every direction.
    spark.emissionRange = 2 * kPi;
    spark.yAcceleration = 75;
    spark.lifetime = 3;
    spark.contents = Image::named(QStringLiteral("FireworkStarOutline"));
    // Over its 3 seconds a spark loses 0.6 of scale here and 0.75 of opacity through alphaSpeed,
    // so it shrinks and fades as it falls.
    spark.scaleSpeed = -0.2;
    spark.greenSpeed = -0.1;
    spark.redSpeed = 0.4;
    spark.blueSpeed = -0.1;
    spark.alphaSpeed = -0.25;
    spark.spin = 2 * kPi;
    spark.spinRange = 2 * kPi;

    EmitterCell flare;
    // The flare stands still and has no picture of its own; it serves as the moving rocket's
    // source of sparks.
    flare.birthRate = 1;
    flare.velocity = 0;
    flare.scale = 2.5;
    flare.redSpeed = -1.5;
    flare.blueSpeed = 1.5;
    flare.greenSpeed = 1;
    flare.lifetime = 0.35;
    flare.emitterCells.push_back(std::move(spark));

    EmitterCell cell;
    cell.birthRate = 1;
    cell.emissionRange = kPi / 4;
    cell.velocity = 380;
    cell.velocityRange = 100;
    cell.yAcceleration = 75;
    // Slightly longer than the one second between the flare's births, which leaves room for a
    // flare before the rocket ends.
    cell.lifetime = 1.02;
    cell.contents = Image::named(QStringLiteral("FireworkRing"));
    cell.scale = 0.2;
    cell.color = Qt::red;
    cell.redRange = cell.greenRange = cell.blueRange = 1;
    cell.spinRange = kPi;
    cell.emitterCells.push_back(std::move(flare));
    return cell;
}

}  // namespace

QMXRootViewController::QMXRootViewController(std::unique_ptr<ViewController> loginPanel)
{
    QMXGlobal::sharedInstance().setGlobalShowLog(false);
    VYKSettingViewController::initConfig();
    // A caller can pass its own panel; a null pointer selects the standard login screen.
    if (!loginPanel)
        loginPanel = QMXViewController::create<QMXLoginViewController>();
    setRightSidebarViewController(std::move(loginPanel));
    auto tabs = QMXTabBarViewController::create<QMXRootTabBarViewController>();
    // Its view now, so that the four tab screens are built (and send their
    // first requests) during start-up.
    tabs->view();
    setContentViewController(std::move(tabs));
    // The tabs were moved into the container above, so they are reached through
    // contentViewController() from here on.
    Layer& layer = contentViewController()->view()->layer();
    layer.setShadowOpacity(0.5);
    layer.setShadowColor(Qt::black);
    layer.setShadowOffset(QSizeF(2, 2));
    setSelectedTransitionStyle(kTransitionStyle);
}

QMXRootViewController::~QMXRootViewController() = default;

EmitterView* QMXRootViewController::fireworksEmitter() const
{
    // The cast relies on fireStar() being the one place that fills this pointer. The result is
    // nullptr when the view no longer exists.
    return static_cast<EmitterView*>(fireworksEmitter_.get());
}

Control* QMXRootViewController::ccontrol() const
{
    return static_cast<Control*>(ccontrol_.get());
}

void QMXRootViewController::fireStar()
{
    removefireworksEmitter();  // one show at a time
    View* root = view();
    const QRectF b = root->bounds();
    auto emitter = std::make_unique<EmitterView>();
    emitter->setFrame(b);
    // The source is centred on the bottom edge and half as wide as the screen: for 320 by 568 it
    // sits at (160, 568) with a width of 160.
    emitter->setEmitterPosition(QPointF(b.width() / 2, b.height()));
    emitter->setEmitterWidth(b.width() / 2);
    std::mt19937 seeds(std::random_device{}());
    // A new seed from 1 to 100 for each show varies the pattern between runs.
    emitter->setSeed(std::uniform_int_distribution<unsigned>(1, 100)(seeds));
    emitter->setEmitterCells({rocket()});
    emitter->start();
    fireworksEmitter_ = root->add(std::move(emitter))->weak();
    // Added after the emitter so that it lies above it and receives the touches.
    creatControl();
    // The controller may be gone when the delayed call runs, hence the weak pointer.
    kit::core::RunLoop::main().after(1, [weak = weak()] {
        if (auto* self = static_cast<QMXRootViewController*>(weak.get()))
            self->playBgMusic();
    });
}

void QMXRootViewController::creatControl()
{
    View* root = view();
    auto control = std::make_unique<Control>(root->bounds());
    control->setBackgroundColor(Qt::transparent);
    // The subscription is kept in a member, as the handler has to outlive this method.
    ccontrolTouch_ = control->addTarget(ControlEvent::TouchUpInside, [this](Control&) { removefireworksEmitter(); });
    ccontrol_ = root->add(std::move(control))->weak();
}

// Also called with no show running, as at the start of fireStar(); the empty weak pointers then
// make it do nothing.
void QMXRootViewController::removefireworksEmitter()
{
    if (View* emitter = fireworksEmitter_.get())
        emitter->removeFromSuperview();
    if (View* control = ccontrol_.get()) {
        // Not during its own touch's dispatch: the control goes on the next turn.
        kit::core::RunLoop::main().post([weak = ccontrol_] {
            if (View* v = weak.get())
                v->removeFromSuperview();
        });
        // Until the posted removal runs, the old control is hidden and takes no input, so the
        // screen beneath is usable at once.
        control->setHidden(true);
        control->setUserInteractionEnabled(false);
    }
    ccontrol_ = {};
}

void QMXRootViewController::playBgMusic()
{
    // Once, no loop; a missing sound leaves the fireworks silent.
    kit::media::SoundPlayer::shared().play(QStringLiteral("welcomeLanguage"), 1);
}
