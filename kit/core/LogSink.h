#pragma once

#include <QString>

namespace kit::core {

// Every diagnostic line of the client passes here and is dropped: nothing
// reaches the system log or a file.
class LogSink {
public:
    static void write(const QString& line);
    // Lines handed over so far (tests check that logging happened, or did not).
    static unsigned long long count();
    // The last line handed over (tests check what a failure said).
    static QString lastLine();
};

}  // namespace kit::core
