#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace kit::core {

// "Open this URL in another application." The app installs the desktop
// opener; the default records and refuses, which is what tests want.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QString& url) = 0;

    static UrlOpener& shared();
    static void setShared(std::unique_ptr<UrlOpener> opener);
};

class RecordingUrlOpener final : public UrlOpener {
public:
    explicit RecordingUrlOpener(bool answer = false) : answer_(answer) {}
    bool open(const QString& url) override
    {
        opened << url;
        return answer_;
    }
    QStringList opened;

private:
    bool answer_;
};

}  // namespace kit::core
