#pragma once

#include <QString>

#include <memory>

namespace kit::core {

// "Open this URL in another application." The app installs the desktop
// opener; without one every URL is refused.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QString& url) = 0;
    // Whether an application could take the URL at all; open() still
    // reports whether it did.
    virtual bool canOpen(const QString& /*url*/) const { return true; }

    static UrlOpener& shared();
    static void setShared(std::unique_ptr<UrlOpener> opener);
};

}  // namespace kit::core
