#pragma once

#include <QUrl>

// The server session in the bank's pages: the native HTTP session and the
// web pages keep separate cookie stores, so after the login the native
// cookies of the server base are copied into the pages' profile, and at
// logout they are taken out again. Main thread only.
class QMXWebSessionCookies {
public:
    // Copies the cookies the native session holds for the server base.
    static void handOver();
    // Removes from the pages' profile what handOver put there.
    static void withdraw();
    // Readies the pages' profile ahead of a hand-over, at a moment when
    // nobody waits for it.
    static void prepare();

    // The address whose cookies are handed over: the server base with a
    // closing "/".
    static QUrl serverBase();
};
