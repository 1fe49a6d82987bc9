/*
 * Reads the command line from left to right into a ClientOptions and stops at the first argument
 * it cannot use.
 */
#include "app/ClientOptions.h"

std::optional<ClientOptions> ClientOptions::parse(const QStringList& arguments, QString* error)
{
    ClientOptions o;
    // Index 0 is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        // Takes the next argument and moves i past it, so the loop does not read a value as an
        // option.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments.at(++i);
        };
        std::optional<QString> v;
        if (arg == "--settings" && (v = value()))
            o.settingsFile = *v;
        else if (arg == "--home" && (v = value()))
            o.home = *v;
        else if (arg == "--snapshot" && (v = value()))
            o.snapshot = *v;
        else if (arg == "--camera-frames" && (v = value()))
            o.cameraFrames = *v;
        else if (arg == "--control" && (v = value()))
            o.control = *v;
        else if (arg == "--key-to" && (v = value()))
            o.keyToPipe = *v;
        else if (arg == "--key-from" && (v = value()))
            o.keyFromPipe = *v;
        else if (arg == "--outbox" && (v = value()))
            o.outbox = *v;
        else if (arg == "--tour" && (v = value()))
            o.tour = *v;
        else if (arg == "--snapshot-after" && (v = value()) && v->toDouble() > 0)
            o.snapshotAfter = v->toDouble();
        else {
            // Also reached for a missing value or a --snapshot-after that is not a number above 0;
            // arg still names the option then.
            if (error)
                *error = QStringLiteral("unknown or incomplete argument: %1").arg(arg);
            return std::nullopt;
        }
    }
    // Unequal emptiness means that just one of the two was given.
    if (o.keyToPipe.isEmpty() != o.keyFromPipe.isEmpty()) {
        if (error)
            *error = QStringLiteral("--key-to and --key-from go together");
        return std::nullopt;
    }
    return o;
}
