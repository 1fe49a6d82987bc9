/*
 * Builds the start screen once its view loads: a title bar, a centred slogan, the server address
 * and a status line, placed at fixed heights across the device's width. The view owns all of them;
 * only the status label is remembered, so that setServerState can change its text later.
 */
#include "app/StartScreen.h"

#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/Device.h"
#include "kit/ui/Label.h"
#include "kit/ui/Types.h"

void StartScreen::viewDidLoad()
{
    using namespace kit::ui;
    const double width = kit::core::Device::profile().screenWidth;
    View* v = view();
    v->setBackgroundColor(QColor(0xF2, 0xF2, 0xF2));

    auto bar = std::make_unique<View>(QRectF(0, 0, width, 64));
    bar->setBackgroundColor(QColor(0xC8, 0x16, 0x23));
    auto title = std::make_unique<Label>(QRectF(0, 20, width, 44));
    title->setText(QStringLiteral("手机银行"));
    title->setTextColor(Qt::white);
    title->setTextAlignment(TextAlignment::Center);
    title->setFont(systemFont(18, true));
    bar->addSubview(std::move(title));
    v->addSubview(std::move(bar));

    // A margin of 15 on both sides: a screen 320 wide gives a label of 290.
    auto slogan = std::make_unique<Label>(QRectF(15, 90, width - 30, 30));
    slogan->setText(QMXUtil::getWaitDOArray().value(0));
    slogan->setTextAlignment(TextAlignment::Center);
    slogan->setFont(systemFont(16));
    v->addSubview(std::move(slogan));

    auto server = std::make_unique<Label>(QRectF(15, 130, width - 30, 40));
    server->setText(QStringLiteral("服务器：") + QMXShareUtil::getServerURL(QString()));
    server->setNumberOfLines(2);
    server->setFont(systemFont(12));
    server->setTextColor(QColor(0x66, 0x66, 0x66));
    v->addSubview(std::move(server));

    auto state = std::make_unique<Label>(QRectF(15, 180, width - 30, 30));
    state->setText(QStringLiteral("正在连接服务器..."));
    state->setFont(systemFont(14));
    // The view takes ownership; state_ is a plain pointer, usable only while the view keeps the
    // label.
    state_ = v->add(std::move(state));
}

void StartScreen::setServerState(const QString& text)
{
    // Null until viewDidLoad has run; a text set before that is dropped.
    if (state_)
        state_->setText(text);
}
