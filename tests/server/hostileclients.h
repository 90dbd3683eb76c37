#pragma once

#include <QHostAddress>
#include <QList>
#include <QThread>

#include <atomic>
#include <memory>

class HostileAttack;

// Clients that hold an HTTP port's connections, run on a thread of their own as another program
// would: one per address given (an address may repeat), each connects, never completes a request
// head, and connects again at once whenever the server drops it.
class HostileClients {
public:
    enum class Sends {
        Nothing,    // connects and waits
        ByteByByte, // a request head that never ends, one byte every `byteIntervalMs`
    };
    struct Counts {
        std::atomic<int> connected{0}; // connections made so far
        std::atomic<int> dropped{0};   // connections the server ended
    };

    HostileClients(quint16 port, const QList<QHostAddress>& from, Sends sends,
                   int byteIntervalMs = 100);
    ~HostileClients();
    HostileClients(const HostileClients&) = delete;
    HostileClients& operator=(const HostileClients&) = delete;

    int connected() const { return counts_.connected; }
    int dropped() const { return counts_.dropped; }

private:
    Counts counts_;
    QThread thread_;
    HostileAttack* attack_ = nullptr; // lives on thread_
};
