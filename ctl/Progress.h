#pragma once
// The progress of long work (slips, backup, restore, import) on standard error: "N/M" redrawn on one
// line while standard error is a terminal, and nothing at all when it is not (a pipe, a script's
// log), where it would only be noise between the messages.
#include <QString>
#include <QTextStream>
#include <functional>

namespace ctl {

// Whether standard error is a terminal (the one place that asks the system).
bool stderrIsTerminal();

class Progress {
public:
    enum Unit { Count, Bytes };  // Bytes are shown as megabytes, or kilobytes below one megabyte

    // Draws on `to` only when `shown` (as a rule stderrIsTerminal()).
    Progress(QTextStream &to, QString what, bool shown, Unit unit = Count);
    ~Progress();  // ends the line drawn, if any
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    // Redraws "<what> done/total" when what it shows has changed.
    void operator()(qint64 done, qint64 total);
    // This printer for work that reports (done, total); empty when nothing is shown, so that work
    // which does more to report its progress (a backup, a restore) does not do it for nothing.
    std::function<void(qint64 done, qint64 total)> callback();
    // Ends the line, so that the messages after it start on their own.
    void end();

private:
    QTextStream &to_;
    QString what_;
    bool shown_;
    Unit unit_;
    QString last_;
};

}  // namespace ctl
