#pragma once

#include <QString>

class KeyJackStreams;
class QWidget;

// The demo's own menu on the client's window (right click), each entry with
// a shortcut: the signing key plugged in or pulled out (Ctrl+K), and the
// page where the bank shows the one-time codes it "sends" by SMS (Ctrl+M).
class DemoMenu {
public:
    // Either may be missing (no key on pipes, no outbox address): its entry is left out.
    static void install(QWidget& window, KeyJackStreams* jack, const QString& outboxUrl);
};
