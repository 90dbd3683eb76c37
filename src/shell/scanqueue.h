#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QKeyEvent;
class QLineEdit;

namespace mvpda {

// The scanner keeps typing while a scan is handled (a wait for the PC, a message box). The
// codes it types meanwhile are kept here and handled after it, one by one, in order; an Escape
// typed meanwhile closes the screen once they are done.
class ScanQueue {
public:
    // Handles the text of `field`, then every code typed meanwhile; a code typed only in part is
    // left in the field. Asks for the close when an Escape came meanwhile.
    void run(QLineEdit* field, const std::function<void()>& handleScan,
             const std::function<void()>& close) {
        holdDuring(field, handleScan, handleScan, close);
    }
    // Runs `work` (a send, a question) while keeping what the scanner types, then handles the
    // codes typed meanwhile as `run` does.
    void holdDuring(QLineEdit* field, const std::function<void()>& work,
                    const std::function<void()>& handleScan, const std::function<void()>& close);
    // While a scan runs: keeps the key and returns true when it belongs to a code or is Escape.
    bool hold(const QKeyEvent* event);
    bool running() const { return running_; }
    // A close asked for while a scan runs happens once the kept codes are handled.
    void closeAfterwards() { closeRequested_ = true; }

private:
    bool running_ = false;
    bool closeRequested_ = false;
    QStringList held_;
    QString typing_;
};

// A line edit drops control characters; the group separator of a GS1 code typed by the
// scanner is put into `field` here. True when the key was that separator.
bool TypeGroupSeparator(QLineEdit* field, const QKeyEvent* event);

} // namespace mvpda
