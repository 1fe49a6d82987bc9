#include "tools/keysim/app/KeyWindow.h"

#include "tools/keysim/Card.h"
#include "tools/keysim/KeySim.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>

namespace keysim {

namespace {

// A wait that no number of polls decides: the buttons do.
Decision held()
{
    return {Decision::Kind::Confirm, INT_MAX, 0};
}

}  // namespace

KeyWindow::KeyWindow(KeySim& sim, QWidget* parent) : QWidget(parent), sim_(sim)
{
    setWindowTitle(QStringLiteral("keysim"));
    display_ = new QLabel(QStringLiteral("—"), this);
    display_->setWordWrap(true);
    // Room for the longest confirmation text (a transfer's payee, account and
    // amount) without resizing the window, which a wrapped label cannot ask for.
    display_->setMinimumSize(260, 140);
    display_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    display_->setStyleSheet(QStringLiteral("background:#1d2b1d;color:#8f8;padding:6px;font:14px monospace"));
    state_ = new QLabel(QStringLiteral("waiting for the phone"), this);
    auto* confirm = new QPushButton(QStringLiteral("OK (Return)"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel (Esc)"), this);
    confirm->setShortcut(QKeySequence(Qt::Key_Return));
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(confirm, &QPushButton::clicked, this, [this] { decide(true); });
    connect(cancel, &QPushButton::clicked, this, [this] { decide(false); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(display_);
    layout->addWidget(state_);
    layout->addLayout(buttons);
}

void KeyWindow::holdForButtons(KeySim& sim)
{
    sim.withCard([](Card& card) {
        card.config().decisions.clear();
        card.config().decisions.push_back(held());
    });
}

void KeyWindow::traceLine(const QString& line)
{
    QPointer<KeyWindow> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, line] {
            if (!self)
                return;
            if (line.startsWith(QLatin1String("show:")))
                self->display_->setText(line.mid(5).trimmed());
            else if (line.startsWith(QLatin1String("button:")) || line.startsWith(QLatin1String("pin:")))
                self->state_->setText(line);
        },
        Qt::QueuedConnection);
}

void KeyWindow::decide(bool confirm)
{
    // The pending wait is decided at its next poll; the wait after it is held again.
    sim_.withCard([confirm](Card& card) {
        auto& decisions = card.config().decisions;
        decisions.clear();
        decisions.push_back({confirm ? Decision::Kind::Confirm : Decision::Kind::Cancel, 0, 0});
        decisions.push_back(held());
    });
    state_->setText(confirm ? QStringLiteral("OK pressed") : QStringLiteral("Cancel pressed"));
}

}  // namespace keysim
