#pragma once

#include <QImage>
#include <QString>

namespace kit::ui {
class View;
}

namespace qmxtest {

// Writes the pictures of the screens a change shows into the build's
// screens/ folder, one PNG a screen, so that a person can look at them.
class Screens {
public:
    // The folder (made when missing).
    static QString folder();
    // `name` without extension: letters, digits, '-' and '_'. False when the
    // picture is empty or cannot be written.
    static bool write(const kit::ui::View& view, const QString& name, double scale = 2);
    static bool write(const QImage& picture, const QString& name);
};

}  // namespace qmxtest
