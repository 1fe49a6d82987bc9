#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseWebViewController.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

// A bank page's side of the bridge for the scripted page engine: its events
// handed out once each (texts as getWebkitEventCode() gives them), fixed
// answers for other scripts, and a record of what it was given.
struct FakeBankPage {
    std::deque<QString> events;
    QHash<QString, QString> results;
    std::vector<QString> scripts;
    int codeReads = 0;
    // Told of every script but the bridge's reads.
    std::function<void(const QString&)> given;

    QString answer(const QString& script)
    {
        if (script == QStringLiteral("getWebkitEventCode()")) {
            ++codeReads;
            if (events.empty())
                return QStringLiteral("0");
            QString e = events.front();
            events.pop_front();
            return e;
        }
        if (script == QMXBaseWebViewController::kBareEventScript)
            return QStringLiteral("[\"0\"]");
        scripts.push_back(script);
        if (given)
            given(script);
        return results.value(script);
    }
    // The page raises an event for the bridge's next read.
    void raise(const QString& code, const QString& name)
    {
        events.push_back(QString::fromUtf8(
            QJsonDocument(QJsonObject{{"code", code}, {"name", name}}).toJson(QJsonDocument::Compact)));
    }
    bool ran(const QString& script) const { return std::count(scripts.begin(), scripts.end(), script) > 0; }
    long count(const QString& script) const { return std::count(scripts.begin(), scripts.end(), script); }
    // The scripts that call `function`.
    std::vector<QString> callsOf(const QString& function) const
    {
        std::vector<QString> out;
        for (const QString& s : scripts)
            if (s.startsWith(function + '('))
                out.push_back(s);
        return out;
    }
};
