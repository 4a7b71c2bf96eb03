#include "tests/support/CommitCut.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>

namespace testnet {

namespace {
const QByteArray kCommit("\003COMMIT");  // COM_QUERY "COMMIT"
}  // namespace

struct CommitCut::State {
    QThread thread;
    QObject context;  // lives in `thread`: the listener, the sockets and their handlers
    QString upstreamHost;
    quint16 upstreamPort = 0;
    std::atomic<int> port{0};
    std::atomic<At> at{At::Nothing};
    std::atomic<int> cuts{0};
    std::atomic<bool> refusing{false};

    void listen() {
        auto *server = new QTcpServer(&context);
        QObject::connect(server, &QTcpServer::newConnection, &context, [this, server] {
            while (QTcpSocket *desk = server->nextPendingConnection()) {
                if (refusing) {
                    desk->abort();
                    desk->deleteLater();
                } else {
                    relay(desk);
                }
            }
        });
        server->listen(QHostAddress::LocalHost);
        port = server->serverPort();
    }

    void relay(QTcpSocket *desk) {
        auto *up = new QTcpSocket(desk);
        auto unsent = std::make_shared<QByteArray>();  // the desk's bytes not passed on yet
        auto awaitingAnswer = std::make_shared<bool>(false);
        auto ended = std::make_shared<bool>(false);
        const auto end = [desk, up, ended] {
            if (*ended) return;
            *ended = true;
            up->abort();
            desk->abort();
            desk->deleteLater();
        };
        // Whole packets go on one by one, so that a COMMIT is seen as such (3 bytes of length, 1 of
        // sequence, then the payload); nothing goes on after a COMMIT whose answer is to be lost.
        const auto fromDesk = [this, desk, up, unsent, awaitingAnswer, end] {
            *unsent += desk->readAll();
            if (up->state() != QAbstractSocket::ConnectedState || *awaitingAnswer) return;
            while (unsent->size() >= 4) {
                const auto *b = reinterpret_cast<const uchar *>(unsent->constData());
                const qsizetype size = 4 + (b[0] | b[1] << 8 | b[2] << 16);
                if (unsent->size() < size) return;
                const QByteArray packet = unsent->left(size);
                unsent->remove(0, size);
                const At cut = packet.mid(4) == kCommit ? at.exchange(At::Nothing) : At::Nothing;
                if (cut == At::BeforeCommit) {
                    ++cuts;
                    end();
                    return;
                }
                up->write(packet);
                if (cut == At::AfterCommit) {
                    ++cuts;
                    *awaitingAnswer = true;
                    return;
                }
            }
        };
        QObject::connect(desk, &QTcpSocket::readyRead, up, fromDesk);
        QObject::connect(up, &QTcpSocket::connected, up, fromDesk);
        QObject::connect(up, &QTcpSocket::readyRead, up, [desk, up, awaitingAnswer, end] {
            const QByteArray answer = up->readAll();
            if (*awaitingAnswer)
                end();  // the COMMIT is done on the server; its answer is dropped
            else
                desk->write(answer);
        });
        QObject::connect(desk, &QTcpSocket::disconnected, up, end);
        QObject::connect(up, &QTcpSocket::disconnected, up, end);
        QObject::connect(up, &QTcpSocket::errorOccurred, up, end);
        up->connectToHost(upstreamHost, upstreamPort);
    }
};

CommitCut::CommitCut(const QString &host, int port) : state_(std::make_unique<State>()) {
    State *s = state_.get();
    s->upstreamHost = host;
    s->upstreamPort = quint16(port);
    s->context.moveToThread(&s->thread);
    s->thread.start();
    QMetaObject::invokeMethod(
        &s->context, [s] { s->listen(); }, Qt::BlockingQueuedConnection);
}

CommitCut::~CommitCut() {
    State *s = state_.get();
    QThread *home = QThread::currentThread();
    // The sockets go in their own thread; the context comes back to be destroyed with the rest.
    QMetaObject::invokeMethod(
        &s->context,
        [s, home] {
            const QObjectList children = s->context.children();
            qDeleteAll(children);
            s->context.moveToThread(home);
        },
        Qt::BlockingQueuedConnection);
    s->thread.quit();
    s->thread.wait();
}

int CommitCut::port() const {
    return state_->port;
}

void CommitCut::cutNextCommit(At at) {
    state_->cuts = 0;
    state_->at = at;
}

int CommitCut::cuts() const {
    return state_->cuts;
}

void CommitCut::setRefusing(bool refusing) {
    state_->refusing = refusing;
}

}  // namespace testnet
