#pragma once

namespace kit::ui {

class Window;

// Application-wide interaction state: the key window and the
// "ignore interaction" counter (touches are dropped while it is above zero).
class Application {
public:
    static Application& shared();

    // Posted (no object) when the system asks caches to give back memory.
    static constexpr const char* didReceiveMemoryWarningNotification = "UIApplicationDidReceiveMemoryWarningNotification";

    void beginIgnoringInteractionEvents() { ++ignore_; }
    void endIgnoringInteractionEvents()
    {
        if (ignore_ > 0)
            --ignore_;
    }
    bool isIgnoringInteractionEvents() const { return ignore_ > 0; }
    int ignoreCount() const { return ignore_; }
    // Tests start from a clean state.
    void resetForTesting()
    {
        ignore_ = 0;
        key_ = nullptr;
        statusBarStyle_ = 0;
        statusBarHidden_ = false;
    }

    Window* keyWindow() const { return key_; }

    // 0 dark content, 1 light content (the host may tint its strip).
    int statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(int s) { statusBarStyle_ = s; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool h) { statusBarHidden_ = h; }

private:
    friend class Window;
    int ignore_ = 0;
    Window* key_ = nullptr;
    int statusBarStyle_ = 0;
    bool statusBarHidden_ = false;
};

}  // namespace kit::ui
