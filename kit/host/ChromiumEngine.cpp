/*
 * Runs one web page in a Qt WebEngine view and passes its events to a client: a main-frame
 * navigation is asked about before it starts, and load states follow as they change. A script
 * joins a queue, its result comes from the page or from a timer, and results leave at the queue's
 * front. The view can die before the engine (a parent deletes it) or outlive it (scripts still
 * running), so calls into the page test view_ first and callbacks from it hold weak pointers.
 * Nothing is locked: all of it expects the main run loop's thread.
 */
#include "kit/host/ChromiumEngine.h"

#include "kit/host/ChromiumCookieStore.h"
#include "kit/net/NetworkSession.h"
#include "kit/net/TrustPolicy.h"
#include "kit/ui/ScriptText.h"
#include "kit/ui/WebView.h"
#include "kit/ui/WebViewDelegate.h"

#include <QSslCertificate>
#include <QVariant>
#include <QWebEngineCertificateError>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <utility>

namespace kit::host {

namespace {

// Chromium's "the load was cancelled" (a stop, or a newer navigation).
constexpr int kAborted = -3;

int navigationNumber(QWebEnginePage::NavigationType type)
{
    using NT = kit::ui::WebViewNavigationType;
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked: return int(NT::LinkClicked);
    case QWebEnginePage::NavigationTypeFormSubmitted: return int(NT::FormSubmitted);
    case QWebEnginePage::NavigationTypeBackForward: return int(NT::BackForward);
    case QWebEnginePage::NavigationTypeReload: return int(NT::Reload);
    default: return int(NT::Other);
    }
}

}  // namespace

// Keeps a closed engine's widget until the scripts already sent have run in
// its page (a callback posted just before a screen closes still reaches it).
struct ChromiumEngine::Lifeline {
    // Null once Qt has deleted the widget, so a release() after that does nothing.
    QPointer<QWidget> view;
    // Scripts sent whose page callback has not run yet. The destructor's time-out sets this to 0,
    // and a callback that still comes later takes it to -1, which is why release() tests for <= 0.
    int inFlight = 0;
    // Until the engine's destructor sets this, a count of 0 just means an idle page whose widget
    // must stay.
    bool orphaned = false;
    void release()
    {
        if (orphaned && inFlight <= 0 && view)
            view->deleteLater();
    }
};

// Asks the engine about navigations; page dialogs never block the loop.
class ChromiumEngine::Page : public QWebEnginePage {
public:
    Page(ChromiumEngine* engine, QObject* parent) : QWebEnginePage(parent), engine_(engine->weakFactory_.getWeakPtr()) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        ChromiumEngine* e = engine_.get();
        // With the engine gone the answer is no: an orphaned page finishes its scripts but starts
        // no new navigation.
        return e && e->shouldStartLoad(url, navigationNumber(type), isMainFrame);
    }
    // The base class would open modal dialogs. Here an alert returns at once, and confirm and
    // prompt answer as if cancelled, so the page's script goes on.
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    kit::core::WeakPtr<ChromiumEngine> engine_;
};

ChromiumEngine::ChromiumEngine(Options options) : options_(std::move(options)), lifeline_(std::make_shared<Lifeline>())
{
    // The view has no parent yet, so showing it now would open a window of its own; the host
    // window adopts and shows it. The page is the view's child: page_ may be used only while view_
    // is not null.
    auto* view = new QWebEngineView();
    view->hide();
    page_ = new Page(this, view);
    view->setPage(page_);
    view_ = view;
    lifeline_->view = view_;
    // The view is the context of both connections, so they end with the widget. The engine may end
    // first, and the weak pointer covers that time.
    QObject::connect(page_, &QWebEnginePage::loadingChanged, view_,
                     [self = weakFactory_.getWeakPtr()](const QWebEngineLoadingInfo& info) {
                         if (ChromiumEngine* e = self.get())
                             e->onLoadingChanged(info);
                     });
    QObject::connect(page_, &QWebEnginePage::certificateError, view_,
                     [self = weakFactory_.getWeakPtr()](const QWebEngineCertificateError& error) {
                         // The signal gives a const reference, while accepting and rejecting need
                         // a mutable object. Copies share one decision, so deciding on the copy
                         // settles the error.
                         QWebEngineCertificateError decided = error;
                         if (ChromiumEngine* e = self.get())
                             e->onCertificateError(decided);
                         else
                             decided.rejectCertificate();
                     });
}

ChromiumEngine::~ChromiumEngine()
{
    // Cleared first, so that nothing the page reports during the teardown reaches the client.
    client_ = nullptr;
    auto& loop = kit::core::RunLoop::main();
    // Scripts still waiting are dropped: their timers are cancelled and their done functions are
    // not called.
    for (const Pending& p : pending_)
        loop.cancel(p.timeout);
    pending_.clear();
    if (!view_)
        return;
    view_->hide();
    // Leaves the host window's children, so that closing the window cannot delete the page while
    // scripts still run in it.
    view_->setParent(nullptr);
    lifeline_->orphaned = true;
    if (lifeline_->inFlight > 0) {
        // A page that never answers goes after the time-out all the same.
        std::weak_ptr<Lifeline> life = lifeline_;
        loop.after(options_.scriptTimeoutSeconds, [life] {
            // The engine's own share is gone by now, so the lock succeeds only while an unanswered
            // page callback still holds the Lifeline.
            if (auto l = life.lock()) {
                l->inFlight = 0;
                l->release();
            }
        });
    }
    // With nothing in flight the widget is freed from here; otherwise this does nothing, and the
    // last callback or the time-out frees it.
    lifeline_->release();
}

void ChromiumEngine::install(Options options)
{
    // The options are copied into the factory and again into each engine, so a later change of
    // setting reaches them only through the serverHost function.
    kit::ui::WebView::setEngineFactory([options] { return std::make_unique<ChromiumEngine>(options); });
    kit::ui::WebCookieStore::install(std::make_shared<ChromiumCookieStore>());
}

// The script travels as a string literal inside the wrapper, so a syntax error in it is thrown by
// eval and caught like any other. For example 1+1 gives "2", null gives "null", and undefined or a
// throw gives "".
QString ChromiumEngine::wrappedScript(const QString& script)
{
    // Indirect eval runs the script at global scope, as the page's own
    // scripts run; the value's text is taken in the page.
    return QStringLiteral("(function(){try{var v=(0,eval)(") + kit::ui::ScriptText::quoted(script)
         + QStringLiteral(");return v===undefined?\"\":String(v);}catch(e){return \"\";}})()");
}

bool ChromiumEngine::shouldStartLoad(const QUrl& url, int navigationType, bool mainFrame)
{
    // Frames inside the page load without the client being asked.
    if (!mainFrame)
        return true;
    QUrl asked = url;
    // The base address is used up by the first data: navigation. A later one without a new
    // loadHtml is asked about under its own address.
    if (url.scheme() == QLatin1String("data") && !htmlBase_.isEmpty())
        asked = std::exchange(htmlBase_, QUrl());
    return !client_ || client_->engineShouldStartLoad(asked, navigationType);
}

void ChromiumEngine::load(const QUrl& url)
{
    if (view_)
        page_->load(url);
}

void ChromiumEngine::loadHtml(const QString& html, const QUrl& baseUrl)
{
    if (!view_)
        return;
    // Must be set before setHtml, whose navigation reads it in shouldStartLoad.
    htmlBase_ = baseUrl;
    page_->setHtml(html, baseUrl);
}

// Queues the script, then asks the page; the sequence number ties the page's answer and the timer
// to the same entry. If scripts 1 and 2 are sent and 2 answers first, its result waits in the
// queue until 1 has answered or timed out.
void ChromiumEngine::evaluateScript(const QString& script, std::function<void(const QString&)> done)
{
    const std::uint64_t sequence = nextSequence_++;
    Pending p;
    p.sequence = sequence;
    p.done = std::move(done);
    auto self = weakFactory_.getWeakPtr();
    p.timeout = kit::core::RunLoop::main().after(options_.scriptTimeoutSeconds, [self, sequence] {
        if (ChromiumEngine* e = self.get())
            e->answer(sequence, QString());
    });
    pending_.push_back(std::move(p));
    if (!view_) {
        // No page to ask: "" on a later turn, as an answer would come.
        kit::core::RunLoop::main().post([self, sequence] {
            if (ChromiumEngine* e = self.get())
                e->answer(sequence, QString());
        });
        return;
    }
    lifeline_->inFlight++;
    std::shared_ptr<Lifeline> life = lifeline_;
    // The callback owns a share of the Lifeline, so the count goes down and an orphaned widget is
    // freed even when the engine no longer exists.
    page_->runJavaScript(wrappedScript(script), [self, sequence, life](const QVariant& value) {
        life->inFlight--;
        life->release();
        // The wrapper returns a string, so any other type means the script gave no result, and
        // that counts as "".
        if (ChromiumEngine* e = self.get())
            e->answer(sequence, value.typeId() == QMetaType::QString ? value.toString() : QString());
    });
}

// The first answer for a sequence wins, be it the page's or the timer's. An entry already
// delivered is no longer in the queue, so a late answer for it matches nothing.
void ChromiumEngine::answer(std::uint64_t sequence, const QString& result)
{
    for (Pending& p : pending_) {
        if (p.sequence != sequence)
            continue;
        if (p.answered)
            return;  // timed out already: the late answer is dropped
        p.answered = true;
        p.result = result;
        kit::core::RunLoop::main().cancel(p.timeout);
        p.timeout = 0;
        break;
    }
    deliverAnswered();
}

void ChromiumEngine::deliverAnswered()
{
    // The entry is taken off the queue before its continuation runs, because that code may ask for
    // another script, or delete this engine; the weak pointer tells of the latter before pending_
    // is touched again.
    auto self = weakFactory_.getWeakPtr();
    while (!pending_.empty() && pending_.front().answered) {
        Pending p = std::move(pending_.front());
        pending_.pop_front();
        if (p.done)
            p.done(p.result);
        if (!self.get())
            return;  // the continuation closed the page
    }
}

void ChromiumEngine::stopLoading()
{
    if (!view_)
        return;
    // Set before the action, so a failure reported while it runs is already known as a stop. The
    // next load start clears it.
    stopping_ = true;
    page_->triggerAction(QWebEnginePage::Stop);
}

void ChromiumEngine::reload()
{
    if (view_)
        page_->triggerAction(QWebEnginePage::Reload);
}

bool ChromiumEngine::canGoBack() const { return view_ && page_->history()->canGoBack(); }

void ChromiumEngine::goBack()
{
    if (view_)
        page_->triggerAction(QWebEnginePage::Back);
}

QUrl ChromiumEngine::url() const { return view_ ? page_->url() : QUrl(); }

void ChromiumEngine::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    // In each case the flags change before the client is called, so isLoading() asked from inside
    // the call gives the new state. No member is touched afterwards, since the client may close
    // the page there.
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        loading_ = true;
        stopping_ = false;
        if (client_)
            client_->engineDidStartLoad();
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        loading_ = false;
        if (client_)
            client_->engineDidFinishLoad();
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        loading_ = false;
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        loading_ = false;
        // A stopped or superseded load is not a failure.
        if (stopping_ || (info.errorDomain() != QWebEngineLoadingInfo::HttpErrorDomain && info.errorCode() == kAborted)) {
            stopping_ = false;
            return;
        }
        // An error status is the server's answer, shown in the page as it
        // sent it: the load ended, it did not fail.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
            // A 404, for instance, arrives here as a failed load and reaches the client as a
            // finished one.
            if (client_)
                client_->engineDidFinishLoad();
            return;
        }
        if (client_)
            client_->engineDidFailLoad(info.errorString().isEmpty() ? QStringLiteral("load failed") : info.errorString());
        return;
    }
}

void ChromiumEngine::onCertificateError(QWebEngineCertificateError& error)
{
    // Without a configured host each certificate error is rejected, and so is one from another
    // host. Names are compared without regard to case, as host names are.
    const QString expected = options_.serverHost ? options_.serverHost() : QString();
    const QString host = error.url().host();
    if (expected.isEmpty() || host.compare(expected, Qt::CaseInsensitive) != 0) {
        error.rejectCertificate();
        return;
    }
    // The trust policy takes the chain as DER bytes, in the order Chromium gives it, and must also
    // find it valid for the expected name.
    QList<QByteArray> chain;
    for (const QSslCertificate& c : error.certificateChain())
        chain.append(c.toDer());
    const auto decision = kit::net::NetworkSession::shared().trustPolicy().evaluate(chain, host, {expected});
    if (decision.trusted())
        error.acceptCertificate();
    else
        error.rejectCertificate();
}

}  // namespace kit::host
