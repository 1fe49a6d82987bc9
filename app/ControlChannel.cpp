#include "app/ControlChannel.h"

#include "app/KeyJackStreams.h"

#include "kit/core/RunLoop.h"
#include "kit/host/HostWindow.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <set>

namespace {

using kit::ui::View;

// Shown on screen: neither it nor a superview is hidden or transparent.
bool shown(const View& v)
{
    for (const View* p = &v; p; p = p->superview())
        if (p->isHidden() || p->alpha() <= 0)
            return false;
    return true;
}

// What a view shows as text, empty for none.
QString textOf(const View& v)
{
    if (auto* label = dynamic_cast<const kit::ui::Label*>(&v))
        return label->text();
    if (auto* button = dynamic_cast<const kit::ui::Button*>(&v))
        return button->currentTitle();
    if (auto* field = dynamic_cast<const kit::ui::TextField*>(&v))
        return field->text();
    return {};
}

// What a tap looks for: the view's text, or the hint an empty field shows.
QString tapText(const View& v)
{
    if (auto* field = dynamic_cast<const kit::ui::TextField*>(&v); field && field->text().isEmpty())
        return field->placeholder();
    return textOf(v);
}

// Every shown view below `v`, in drawing order (later ones on top).
void walk(View& v, const std::function<void(View&)>& visit)
{
    if (!shown(v))
        return;
    visit(v);
    for (View* child : v.subviews())
        walk(*child, visit);
}

// A touch that lands on `hit` reaches `shown`: the view itself, a view
// inside it, or the control it is drawn in (a button's title).
bool reaches(const View* hit, const View* shown)
{
    for (const View* p = hit; p; p = p->superview())
        if (p == shown)
            return true;
    if (!dynamic_cast<const kit::ui::Control*>(hit))
        return false;
    for (const View* p = shown; p; p = p->superview())
        if (p == hit)
            return true;
    return false;
}

// A title the touch does not reach (a grid item's name under its icon) is
// tapped through the nearest shown control that shares its superview.
QPointF besideControl(View& title, QPointF fallback)
{
    View* parent = title.superview();
    if (!parent)
        return fallback;
    const QPointF centre = title.convertPointTo(title.bounds().center(), nullptr);
    double best = -1;
    QPointF point = fallback;
    walk(*parent, [&](View& v) {
        if (!dynamic_cast<kit::ui::Control*>(&v))
            return;
        const QPointF c = v.convertPointTo(v.bounds().center(), nullptr);
        const double d = QLineF(c, centre).length();
        if (best < 0 || d < best) {
            best = d;
            point = c;
        }
    });
    return point;
}

// The controllers whose views are shown in the window; whether a stack is
// still moving between two of them.
void visibleScreens(kit::ui::ViewController* vc, QJsonArray& out, bool& moving,
                    std::set<const kit::ui::ViewController*>& seen)
{
    if (!vc || !seen.insert(vc).second)
        return;
    if (auto* stack = dynamic_cast<kit::ui::NavigationController*>(vc); stack && stack->isTransitioning())
        moving = true;
    if (vc->isViewLoaded() && vc->view()->window() && shown(*vc->view()))
        out.append(vc->className());
    std::vector<kit::ui::ViewController*> children = vc->childViewControllers();
    if (auto* stack = dynamic_cast<kit::ui::NavigationController*>(vc))
        children = stack->viewControllers();
    if (kit::ui::ViewController* front = vc->frontChildViewController();
        front && std::find(children.begin(), children.end(), front) == children.end())
        children.push_back(front);
    for (kit::ui::ViewController* child : children)
        visibleScreens(child, out, moving, seen);
    visibleScreens(vc->presentedViewController(), out, moving, seen);
}

QJsonObject failure(const QString& message) { return QJsonObject{{"ok", false}, {"error", message}}; }

}  // namespace

ControlChannel::ControlChannel(kit::host::HostWindow& host, QString path) : host_(host), path_(std::move(path)) {}

ControlChannel::~ControlChannel()
{
    if (server_)
        server_->close();
}

bool ControlChannel::listen(QString* error)
{
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path_)) {
        if (error)
            *error = server_->errorString();
        server_.reset();
        return false;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, [this] { accept(); });
    return true;
}

void ControlChannel::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    }
}

void ControlChannel::readFrom(QLocalSocket* socket)
{
    while (socket->canReadLine())
        run(socket, QString::fromUtf8(socket->readLine()).trimmed());
}

void ControlChannel::run(QLocalSocket* socket, const QString& line)
{
    QPointer<QLocalSocket> guard(socket);
    auto answer = [guard](const QJsonObject& o) {
        if (!guard)
            return;
        guard->write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
        guard->flush();
    };
    const qsizetype space = line.indexOf(' ');
    const QString command = space < 0 ? line : line.left(space);
    const QString argument = space < 0 ? QString() : line.mid(space + 1);
    kit::ui::Window& window = host_.window();

    if (command == "texts") {
        QJsonArray texts;
        walk(window, [&](View& v) {
            const QString t = textOf(v);
            if (!t.isEmpty())
                texts.append(t);
        });
        answer({{"ok", true}, {"texts", texts}});
    } else if (command == "screens") {
        QJsonArray screens;
        bool moving = false;
        std::set<const kit::ui::ViewController*> seen;
        visibleScreens(window.rootViewController(), screens, moving, seen);
        answer({{"ok", true}, {"screens", screens}, {"moving", moving}});
    } else if (command == "pages") {
        QJsonArray pages;
        walk(window, [&](View& v) {
            if (auto* web = dynamic_cast<kit::ui::WebView*>(&v))
                pages.append(web->url().toString());
        });
        answer({{"ok", true}, {"pages", pages}});
    } else if (command == "tap" || command == "tapAt") {
        QPointF point;
        if (command == "tapAt") {
            const QStringList xy = argument.split(' ', Qt::SkipEmptyParts);
            bool okX = false, okY = false;
            if (xy.size() == 2)
                point = QPointF(xy[0].toDouble(&okX), xy[1].toDouble(&okY));
            if (!okX || !okY)
                return answer(failure("tapAt wants two numbers"));
        } else {
            // The last match in drawing order inside the window, better one
            // that a touch at its centre reaches (a title drawn beside its
            // button is reached through the button).
            View* target = nullptr;
            bool reached = false;
            walk(window, [&](View& v) {
                if (tapText(v) != argument)
                    return;
                const QPointF centre = v.convertPointTo(v.bounds().center(), nullptr);
                if (!window.bounds().contains(centre))
                    return;
                const bool hits = reaches(window.hitTest(centre), &v);
                if (hits || !reached) {
                    target = &v;
                    point = centre;
                    reached = hits;
                }
            });
            if (!target)
                return answer(failure("no touchable view shows " + argument));
            if (!reached)
                point = besideControl(*target, point);
        }
        // Held as a finger is, so that tap recognisers see a tap. Each tap is
        // a finger of its own: a tap whose lift runs the loop inside itself
        // (the key's PIN dialog) is still down while the next ones come.
        const int finger = ++fingers_;
        window.sendTouch(finger, kit::ui::TouchPhase::Began, point);
        QPointer<ControlChannel> self(this);
        QTimer::singleShot(80, this, [self, point, answer, finger] {
            if (!self)
                return;
            // Answered before the lift: what the lift starts may run the loop
            // inside itself for long (the key's PIN dialog and signature), and
            // the driver's next commands are served meanwhile.
            answer({{"ok", true}, {"x", point.x()}, {"y", point.y()}});
            self->host_.window().sendTouch(finger, kit::ui::TouchPhase::Ended, point);
        });
    } else if (command == "type") {
        auto* field = dynamic_cast<kit::ui::TextField*>(window.firstResponder());
        if (!field)
            return answer(failure("no text field has the focus"));
        answer({{"ok", field->insertText(argument)}});
    } else if (command == "eval") {
        kit::ui::WebView* top = nullptr;
        walk(window, [&](View& v) {
            if (auto* web = dynamic_cast<kit::ui::WebView*>(&v))
                top = web;
        });
        if (!top)
            return answer(failure("no web view is shown"));
        top->evaluateScript(argument, [answer](const QString& result) { answer({{"ok", true}, {"result", result}}); });
    } else if (command == "snapshot") {
        host_.tick();
        const bool written = !argument.isEmpty() && host_.grabWindow().save(argument, "PNG");
        answer(written ? QJsonObject{{"ok", true}} : failure("cannot write " + argument));
    } else if (command == "key") {
        if (!keyJack_ || (argument != "plug" && argument != "unplug"))
            return answer(failure("key plug|unplug, with --key-to/--key-from"));
        keyJack_->setPlugged(argument == "plug");
        answer({{"ok", true}});
    } else if (command == "quit") {
        answer({{"ok", true}});
        // Also ends a wait of the key library's (the PIN dialog's) turning
        // the loop beneath Qt's.
        kit::core::RunLoop::main().quit();
    } else {
        answer(failure("unknown command " + command));
    }
}
