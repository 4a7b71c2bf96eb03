#pragma once
// A go-between for sessions with the test server that passes every byte on until it is told to cut
// a session at its next COMMIT: before the server gets it (the server rolls the work back), or once
// the server has answered it (the work is stored and the answer never arrives). It can also turn
// new sessions away, as a server that cannot be reached does. Its sockets live in a thread of their
// own, since the form's thread waits inside the client library while a statement runs.
#include <QString>
#include <memory>

namespace testnet {

class CommitCut {
public:
    enum class At { Nothing, BeforeCommit, AfterCommit };

    // Listens on a free port of the loopback address and passes sessions on to host:port.
    CommitCut(const QString &host, int port);
    ~CommitCut();
    CommitCut(const CommitCut &) = delete;
    CommitCut &operator=(const CommitCut &) = delete;

    // Where the sessions to be cut connect (on 127.0.0.1).
    int port() const;
    // The next COMMIT of any session is cut there; later ones pass. Counts cuts afresh.
    void cutNextCommit(At at);
    // Sessions cut since cutNextCommit.
    int cuts() const;
    // New sessions are turned away at once while refusing; open ones go on.
    void setRefusing(bool refusing);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace testnet
