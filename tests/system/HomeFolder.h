#pragma once

#include <QString>
#include <QStringList>

// The client's home folder after a run, as the next start would find it.
class HomeFolder {
public:
    explicit HomeFolder(QString root) : root_(std::move(root)) {}

    // Every file below the root, relative to it, sorted.
    QStringList files() const;
    // Files a write cut short would leave: download and save temporaries
    // ("x.tmp", "x.AbC123" beside "x"), empty or unreadable JSON files.
    QStringList halfWritten() const;
    // The user defaults the program stored (empty when none).
    QString defaultsText() const;

private:
    QString root_;
};
