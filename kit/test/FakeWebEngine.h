#pragma once

#include "kit/ui/WebEngine.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace kit::test {

// A page engine with the real engine's timing: nothing is answered from
// inside the call. Each load (navigation check, start, then finish or
// failure) and each script result is delivered through the main run loop on
// a later turn, one step a turn, in the order asked for this page. Steps still
// queued when the engine goes away are dropped, as a closed page drops them.
class FakeWebEngine final : public kit::ui::WebEngine {
public:
    using ScriptAnswerer = std::function<QString(const QString& script)>;

    FakeWebEngine();
    ~FakeWebEngine() override;
    FakeWebEngine(const FakeWebEngine&) = delete;
    FakeWebEngine& operator=(const FakeWebEngine&) = delete;

    // Script answers: an exact script first, then the answerer, else ""
    // (what the engine gives for undefined or a throw).
    void answer(const QString& script, const QString& result);
    void setScriptAnswerer(ScriptAnswerer answerer);
    // Loads of this URL fail with the error once started.
    void failLoad(const QUrl& url, const QString& error);

    // What the page was asked, in order (loads include refused ones and the
    // base URL of loaded HTML).
    const std::vector<QString>& evaluatedScripts() const { return scripts_; }
    const std::vector<QUrl>& loadedRequests() const { return requests_; }
    const QString& lastHtml() const { return html_; }
    // Steps queued and not yet delivered.
    std::size_t pendingCount() const;

    void setClient(kit::ui::WebEngineClient* client) override { client_ = client; }
    void load(const QUrl& url) override;
    void loadHtml(const QString& html, const QUrl& baseUrl) override;
    void evaluateScript(const QString& script, std::function<void(const QString&)> done) override;
    void stopLoading() override;
    void reload() override;
    bool canGoBack() const override { return history_.size() > 1; }
    void goBack() override;
    QUrl url() const override { return current_; }
    bool isLoading() const override { return loading_; }

private:
    struct Queue;
    enum class History { Push, Back, Keep };
    void navigate(const QUrl& url, int navigationType, History history);
    // Queues one step; `load` marks the steps stopLoading() drops.
    void deliver(std::function<void()> step, bool load);

    kit::ui::WebEngineClient* client_ = nullptr;
    std::shared_ptr<Queue> queue_;
    QHash<QString, QString> answers_;
    ScriptAnswerer answerer_;
    QHash<QUrl, QString> failures_;
    std::vector<QString> scripts_;
    std::vector<QUrl> requests_;
    std::vector<QUrl> history_;
    QString html_;
    QUrl current_;
    bool loading_ = false;
    // Counts started navigations: a newer one supersedes the older one's finish.
    int navigation_ = 0;
};

}  // namespace kit::test
