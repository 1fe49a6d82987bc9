/*
 * Shows one short text at a time: it builds a view just above the top edge, slides it down and
 * schedules its removal. The view's tag is the only shared state; showing looks for it to refuse a
 * second message, and dismissing looks for it to find what to remove. Without a key window that
 * has a root screen, showing and dismissing do nothing.
 */
#include "QMXMobileBank/Share/Util/QMXSlideInMessage.h"

#include "kit/core/Device.h"
#include "kit/core/RunLoop.h"
#include "kit/ui/Animator.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <algorithm>

using namespace kit::ui;

namespace {
constexpr double kWidth = 260;
}

View* QMXSlideInMessage::rootView()
{
    Window* w = Application::shared().keyWindow();
    if (!w || !w->rootViewController())
        return nullptr;
    return w->rootViewController()->view();
}

std::unique_ptr<View> QMXSlideInMessage::messageViewWithTitle(const QString& title)
{
    const QFont font = systemFont(13);
    // The text wraps at kWidth and the height is at least 21. A measured height of 16 gives h =
    // 21, so the view is 27 tall and starts at y = -27: its bottom edge touches the top of the
    // screen and nothing shows before the slide.
    const double h = std::max(21.0, TextMetrics::shared().measure(title, font, kWidth, 0).height());
    const double screenW = kit::core::Device::profile().screenWidth;
    auto view = std::make_unique<View>(QRectF((screenW - kWidth) / 2, -6 - h, kWidth, h + 6));
    view->setBackgroundColor(Qt::transparent);
    auto bg = std::make_unique<ImageView>(QRectF(0, 0, kWidth, h + 6));
    bg->setImage(Image::named(QStringLiteral("vyk_message_bg.png")));
    view->addSubview(std::move(bg));
    auto label = std::make_unique<Label>(QRectF(0, 3, kWidth, h));
    label->setText(title);
    label->setTextColor(Qt::white);
    label->setFont(font);
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    view->addSubview(std::move(label));
    return view;
}

void QMXSlideInMessage::showMessageWithTitle(const QString& title)
{
    View* root = rootView();
    if (!root)
        return;
    if (root->viewWithTag(kTag))
        return;  // a message is already showing
    auto owned = messageViewWithTitle(title);
    owned->setAlpha(0.8);
    owned->setTag(kTag);
    View* v = root->addSubview(std::move(owned));
    const double h = v->frame().height();
    // The delayed removal holds a weak handle because finshShowMessages may take the view away
    // first. The delay starts when the slide ends, not when it begins.
    auto weak = v->weak();
    Animator::animate(kSlideDuration, [v, h] {
        v->setAlpha(0.8);
        QRectF f = v->frame();
        v->setFrame(QRectF(f.x(), 20, f.width(), h));
    }, [weak](bool) {
        // Its own view goes, never one that a later message put there.
        kit::core::RunLoop::main().after(kShowDuration, [weak] {
            if (View* mine = weak.get())
                mine->removeFromSuperview();
        });
    });
}

void QMXSlideInMessage::finshShowMessages()
{
    View* root = rootView();
    if (!root)
        return;
    // The root screen's own view is never removed, even if the tag lookup returns it.
    if (View* v = root->viewWithTag(kTag); v && v != root)
        v->removeFromSuperview();
}
