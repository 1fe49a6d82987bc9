#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kit::core {

// An alert or action sheet as the system asks for it. Button indices follow
// the phone's numbering: alerts put the cancel button (when given) at 0 and
// the others after it; sheets number the destructive button, the others,
// then the cancel button last.
struct AlertSpec {
    enum class Style { Alert, ActionSheet };
    Style style = Style::Alert;
    QString title;
    QString message;
    QString cancelButton;       // empty: none
    QString destructiveButton;  // sheets only; empty: none
    QStringList otherButtons;

    QStringList buttonTitles() const;
    int cancelButtonIndex() const;  // -1 when there is none
    int indexOf(const QString& buttonTitle) const;
};

// Alerts never block: they are shown and report the tapped index later.
class AlertPresenter {
public:
    using TapHandler = std::function<void(int buttonIndex)>;
    virtual ~AlertPresenter() = default;
    // Answers an id for dismiss().
    virtual int present(const AlertSpec& alert, TapHandler onTap) = 0;
    virtual void dismiss(int id) = 0;

    // The window installs its presenter; the default records (headless runs).
    static AlertPresenter& shared();
    static void setShared(std::unique_ptr<AlertPresenter> presenter);
};

// Keeps what was presented so tests can read it and tap a button.
class RecordingAlertPresenter final : public AlertPresenter {
public:
    struct Shown {
        int id = 0;
        AlertSpec alert;
        TapHandler onTap;
        bool open = true;
    };

    int present(const AlertSpec& alert, TapHandler onTap) override;
    void dismiss(int id) override;

    const std::vector<Shown>& shown() const { return shown_; }
    // The most recent alert still open, or nullptr.
    const Shown* top() const;
    std::size_t openCount() const;
    // Taps a button of the topmost open alert; false when none or out of range.
    bool tap(int buttonIndex);
    bool tap(const QString& buttonTitle);
    void clear() { shown_.clear(); }

private:
    std::vector<Shown> shown_;
    int nextId_ = 1;
};

// The shared presenter as a RecordingAlertPresenter, installing a fresh one
// for the scope's lifetime (test fixtures).
class RecordingAlertScope {
public:
    RecordingAlertScope();
    ~RecordingAlertScope();
    RecordingAlertScope(const RecordingAlertScope&) = delete;
    RecordingAlertScope& operator=(const RecordingAlertScope&) = delete;
    RecordingAlertPresenter& alerts() { return *presenter_; }

private:
    RecordingAlertPresenter* presenter_;
};

}  // namespace kit::core
