/*
 * Lets a test run scripts in a bridge page and read back what the page posted to the local bank.
 * Calls into the page go through eval(), which turns the asynchronous script result into a plain
 * return value by running the loop until it arrives. Posts come back another way, through the
 * shared bank, so a test waits with waitCallbacks() before it reads callbackArgs().
 */
#pragma once

#include "kit/ui/ScriptText.h"
#include "kit/ui/WebView.h"
#include "tests/tools/testbank/LocalBank.h"
#include "tools/testbank/server/BridgeTestPage.h"
#include "tools/testbank/server/TestBank.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <string>
#include <vector>

namespace qmxtest {

// The test's hand on a bridge page of the local bank in real Chromium:
// scripts evaluated directly (not through the bridge), events raised, and
// the callbacks the page posted back.
struct BridgePage {
    static QString eval(kit::ui::WebView& web, const QString& script)
    {
        bool done = false;
        QString result;
        web.evaluateScript(script, [&](const QString& r) {
            result = r;
            done = true;
        });
        // If no result comes in time, the test is marked failed and an empty string is returned.
        EXPECT_TRUE(LocalBank::runUntil([&] { return done; }, 10)) << script.toStdString();
        return result;
    }
    static bool ready(kit::ui::WebView& web)
    {
        // typeof gives "undefined" for a missing function instead of throwing, so this can be
        // polled while the page's scripts are still to come.
        return !web.isLoading() && eval(web, QStringLiteral("typeof raiseWebkitEvent")) == "function";
    }
    static void raise(kit::ui::WebView& web, const QString& code, const QString& name, bool bare = false)
    {
        eval(web, QStringLiteral("raiseWebkitEvent('%1', %2, %3)")
                      .arg(code, kit::ui::ScriptText::quoted(name),
                           bare ? QStringLiteral("true") : QStringLiteral("false")));
    }
    static std::vector<QJsonArray> callbackArgs()
    {
        std::vector<QJsonArray> out;
        // A body without an "args" array still gives an entry, an empty one, so the count matches
        // the posts.
        for (const std::string& body : testbank::BridgeTestPage::callbacks(LocalBank::shared()))
            out.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(body)).object().value("args").toArray());
        return out;
    }
    static bool waitCallbacks(size_t n)
    {
        // n is the total the bank holds, not the number of new posts since the last wait.
        return LocalBank::runUntil(
            [n] { return testbank::BridgeTestPage::callbacks(LocalBank::shared()).size() >= n; }, 15);
    }
};

}  // namespace qmxtest
