#pragma once

// The command-line options of a launch, read from the argument domain
// of the user-defaults store.

#include <QString>
#include <QStringList>

struct LaunchOptions {
    QString macroFile; // -m: the macro run on the start document
    QString importFile; // -i: the file imported into it
    QString fileName; // -f: the variable "file" the macro reads
    bool hidden = false; // -h yes: no window is shown
    bool quit = false; // -q yes: the program ends once the launch is done
};

// What a later start hands to the running program instead of starting a
// second one (SingleInstance): files to open, the example graph to open, a
// file to import into a new document. The paths are absolute.
struct LaunchRequest {
    QStringList files;
    QString importFile; // -i
    bool example = false; // --example
    bool empty() const { return files.isEmpty() && importFile.isEmpty() && !example; }
    friend bool operator==(const LaunchRequest&, const LaunchRequest&) = default;
};
