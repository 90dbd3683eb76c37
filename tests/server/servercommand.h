#pragma once

#include <QByteArray>
#include <QStringList>

// What a command of the server program did: its exit code (-1 when it did not end by itself
// within a minute) and what it wrote to standard output and standard error.
struct ServerCommand {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs the server program with `arguments` and `input` on its standard input, which is not a
// terminal.
ServerCommand RunServerCommand(const QStringList& arguments, const QByteArray& input = {});
