/*
 * Hangs up to two actions on the client's window, which is their parent and deletes them. The jack
 * is only borrowed and must outlive them.
 */
#include "app/DemoMenu.h"

#include "app/KeyJackStreams.h"

#include <QAction>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

#include <cstdio>

void DemoMenu::install(QWidget& window, KeyJackStreams* jack, const QString& outboxUrl)
{
    if (jack) {
        auto* plug = new QAction(QStringLiteral("签名盾：插入 / 拔出 (plug / unplug the key)"), &window);
        plug->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
        plug->setCheckable(true);
        plug->setChecked(jack->plugged());
        QObject::connect(plug, &QAction::triggered, &window, [jack, plug] {
            jack->togglePlugged();
            // Qt has already flipped the mark, so it is read back from the jack, which the control
            // channel can switch too: after an unplug there, this plugs in and the mark ends up
            // on.
            plug->setChecked(jack->plugged());
            std::printf("QMXMobileBank: the key is %s\n", jack->plugged() ? "plugged in" : "pulled out");
            std::fflush(stdout);
        });
        window.addAction(plug);
    }
    if (!outboxUrl.isEmpty()) {
        auto* outbox = new QAction(QStringLiteral("短信收件箱 (the bank's SMS outbox)"), &window);
        outbox->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
        QObject::connect(outbox, &QAction::triggered, &window, [outboxUrl] {
            if (!QDesktopServices::openUrl(QUrl(outboxUrl)))
                std::fprintf(stderr, "QMXMobileBank: cannot open %s\n", qPrintable(outboxUrl));
        });
        window.addAction(outbox);
    }
    // Without this policy the actions would answer only to their shortcuts.
    window.setContextMenuPolicy(Qt::ActionsContextMenu);
}
