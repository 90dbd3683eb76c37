/*
 * Runs the server executable as a child process and hands it all the input at once. Standard input
 * is then closed so the program sees the end of its input. The function collects the exit code and
 * both output streams.
 */
#include "servercommand.h"

#include "server/serverprogram.h"

#include <QProcess>

ServerCommand RunServerCommand(const QStringList& arguments, const QByteArray& input) {
    QProcess process;
    process.start(QStringLiteral(MVPDA_SERVER_EXECUTABLE), arguments);
    process.write(input);
    process.closeWriteChannel();
    ServerCommand result;
    // A crash or a run past 60 s leaves exitCode at -1 and both outputs empty. The process is
    // killed and reaped before returning.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}
