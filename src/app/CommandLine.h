#pragma once

// What the program was started with: "-key value" options (read through
// the argument domain of the user-defaults store), files to open, and the
// two requests answered without starting at all, --help and --version.
//
//   vexa [-m macro] [-i file] [-f text] [-h yes] [-q yes] [--example] [file ...]
//
// Anything not starting with "-" is a file, and so is everything after
// "--"; files are made absolute against the working directory, so that a
// running instance they are handed to finds them.

#include "app/LaunchOptions.h"

#include <QString>
#include <QStringList>

#include <optional>

struct CommandLine {
    QStringList options; // the "-key value" pairs, in order
    QStringList files; // absolute paths
    bool help = false;
    bool version = false;
    bool example = false; // --example: open the example graph
    QString error; // what was wrong with the arguments; empty when nothing

    static CommandLine parse(const QStringList& arguments, const QString& workingDirectory);
    // What a running program can do in this start's place: open the files,
    // import the -i file into a new document (made absolute against the
    // working directory), or else open the example graph, as this start
    // would. Nothing when there is nothing to hand over or when another
    // option asks for a run of its own (a macro, a hidden run, quitting:
    // their outcome is this start's exit status).
    std::optional<LaunchRequest> handOver(const QString& workingDirectory) const;
    // The text of --help.
    static QString usage();
};
