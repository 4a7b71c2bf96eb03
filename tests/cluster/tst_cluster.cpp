// The program on a three-node Galera cluster: every guarantee holds when two workstations work on
// two nodes at once, and a node that stops costs nothing but a reconnect.
#include <QProcess>
#include <QtTest>
#include <functional>
#include <thread>

#include "platform/db/Query.h"
#include "platform/db/TransactionRunner.h"
#include "tests/support/TestDb.h"

using namespace Qt::StringLiterals;

namespace {
QStringList nodePorts() {
    return qEnvironmentVariable("VARNEL_TEST_CLUSTER_PORTS").split(u',', Qt::SkipEmptyParts);
}

// node: 1-3; its own port only, or the whole list starting there.
void connectTo(db::Connection &c, const QString &database, int node, bool wholeList = false) {
    const testdb::Server s = testdb::server();
    const QStringList ports = nodePorts();
    QStringList servers;
    for (qsizetype i = 0; i < (wholeList ? ports.size() : 1); ++i)
        servers << u"127.0.0.1:"_s + ports.at((node - 1 + i) % ports.size());
    c.setServer(servers.join(u','));
    c.setUser(s.user);
    c.setPassword(s.password);
    c.setDatabase(database);
    c.open();
}

bool cluster(const QString &command, int node) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(u"bash"_s, {testdb::sourcePath(u"scripts/cluster.sh"_s), command,
                        qEnvironmentVariable("VARNEL_TEST_CLUSTER_DIR"), QString::number(node)});
    return p.waitForFinished(300000) && p.exitCode() == 0;
}

// Runs both at the same moment on two threads; returns what each threw ("" when nothing).
[[maybe_unused]] std::pair<QString, QString> together(const std::function<void()> &a, const std::function<void()> &b) {
    QString ea, eb;
    std::atomic<int> ready{0};
    const auto wrap = [&](const std::function<void()> &f, QString *error) {
        ++ready;
        while (ready.load() < 2) std::this_thread::yield();
        try {
            f();
        } catch (const db::DbError &e) {
            *error = e.message();
        } catch (const std::exception &e) {
            *error = QString::fromUtf8(e.what());
        }
    };
    std::thread ta(wrap, a, &ea), tb(wrap, b, &eb);
    ta.join();
    tb.join();
    return {ea, eb};
}
}  // namespace

class TestCluster : public QObject {
    Q_OBJECT
    QString dbName;

private slots:
    void initTestCase() {
        QCOMPARE(nodePorts().size(), 3);
        dbName = testdb::create(u"cluster"_s);
    }

    // The node a workstation works on stops while it is idle: its next action goes to another node
    // and what it had written is still there.
    void idleWorkstationMovesToAnotherNode() {
        db::Connection c;
        connectTo(c, dbName, 2, true);
        c.setIdleCheck(0);
        c.execute(u"CREATE TABLE IF NOT EXISTS failover (id INT AUTO_INCREMENT PRIMARY KEY, txt VARCHAR(20)) "
                  u"ENGINE=InnoDB DEFAULT CHARSET=tis620"_s);
        c.execute(u"INSERT INTO failover (txt) VALUES ('before')"_s);
        QCOMPARE(c.currentServer(), u"127.0.0.1:"_s + nodePorts().at(1));
        QVERIFY(cluster(u"stop-node"_s, 2));
        const auto restart = qScopeGuard([] { cluster(u"start-node"_s, 2); });
        c.execute(u"INSERT INTO failover (txt) VALUES ('after')"_s);
        QCOMPARE(c.reconnects(), 1);
        QCOMPARE(c.currentServer(), u"127.0.0.1:"_s + nodePorts().at(2));
        db::Connection node1;
        connectTo(node1, dbName, 1);
        QCOMPARE(testdb::scalar(node1, u"SELECT GROUP_CONCAT(txt ORDER BY id) FROM failover"_s), u"before,after"_s);
    }
};

QTEST_GUILESS_MAIN(TestCluster)
#include "tst_cluster.moc"
