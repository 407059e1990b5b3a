#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class QIODevice;

namespace tessaloop {

struct BusEndpoint;

// Whether a bus answers at one entry of its address. It connects without
// blocking and asks the first question of D-Bus's handshake (which ways to
// authenticate the bus takes), which a bus answers at once with one line,
// "REJECTED <ways>"; then it hangs up. A bus that takes the connection and
// says nothing (a hung bus daemon: the system still accepts connections
// for it) does not answer. libdbus waits for each reply of such a bus, on
// Qt's one D-Bus thread, holding every D-Bus user of the process with it:
// a bus is handed to it only once it has answered here.
class BusProbe : public QObject {
    Q_OBJECT
public:
    // How long a bus may take to answer; one on the same machine answers
    // within a millisecond.
    static constexpr std::chrono::milliseconds answerLimit{2000};

    // Whether the entry is of a kind that can be asked: a unix socket's path
    // or abstract name, or tcp.
    static bool canAsk(const QString& entry);
    // Asks and waits for the answer, at most limit; for start-up, before the
    // application is made. None when the entry cannot be asked then: a kind
    // that cannot be asked, or a tcp host's name, which only the application
    // looks up.
    static std::optional<bool> answers(const QString& entry, std::chrono::milliseconds limit = answerLimit);

    explicit BusProbe(const QString& entry);
    ~BusProbe() override;

    // Asks without waiting. False when the bus cannot be reached at all,
    // which is known at once; otherwise finished() tells, within limit,
    // whether it answered. It may tell it while its socket is telling
    // something: a listener that ends the probe then takes it queued.
    bool start(std::chrono::milliseconds limit = answerLimit);

signals:
    void finished(bool answered);

private:
    template <typename Socket>
    void watch(Socket& socket);
    void ask();
    void hear();
    void finish(bool answered);

    std::unique_ptr<QIODevice> m_socket;
    QByteArray m_heard;
    QTimer m_limit;
    bool m_finished = false;
};

} // namespace tessaloop
