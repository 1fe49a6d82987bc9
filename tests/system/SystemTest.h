#pragma once

#include "tests/system/BankProcess.h"
#include "tests/system/ClientProcess.h"
#include "tests/system/HomeFolder.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// One bank program and one client program in a temporary folder; the
// client's home below it.
class SystemTest : public ::testing::Test {
protected:
    // The four tabs' titles.
    static const QStringList kTabs;

    void SetUp() override;
    void TearDown() override;
    // The bank program with these arguments (SetUp starts it with none).
    void startBank(const QStringList& arguments = {});

    // The client with the bank's settings and `more` merged over them (one
    // level deep); fails the test when it does not come up.
    ::testing::AssertionResult startClient(const QJsonObject& more = {}, const QStringList& arguments = {});
    // The client ended and started again on the same home folder.
    ::testing::AssertionResult restartClient(const QJsonObject& more = {});
    QString home() const { return dir_.filePath("home"); }
    HomeFolder homeFolder() const { return HomeFolder(home()); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Where the window's picture `name` goes (build/<preset>/screens/name.png).
    static QString screen(const QString& name);

    QTemporaryDir dir_;
    std::unique_ptr<BankProcess> bank_;
    std::unique_ptr<ClientProcess> client_;
};
