/*
 * Draws a one-line counter on a stream, returning to the line's start with a carriage return and
 * writing over it. `last_` holds the text drawn last: it skips identical redraws, sizes the
 * padding for shorter ones, and tells end() whether a line is open. end() runs again from the
 * destructor, where it does nothing once the line is closed.
 */
#include "ctl/Progress.h"

#include <cstdio>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace ctl {

bool stderrIsTerminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

Progress::Progress(QTextStream &to, QString what, bool shown, Unit unit)
    : to_(to), what_(std::move(what)), shown_(shown), unit_(unit) {}

Progress::~Progress() {
    end();
}

void Progress::operator()(qint64 done, qint64 total) {
    if (!shown_) return;
    const auto mb = [](qint64 bytes) { return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1); };
    // Kilobytes round up, so 1 byte shows as 1 KB; megabytes keep one decimal, e.g. 1572864 bytes
    // shows 1.5. The total alone picks the unit for both numbers.
    const auto kb = [](qint64 bytes) { return QString::number((bytes + 1023) / 1024); };
    QString text = unit_ == Count        ? u"%1/%2"_s.arg(done).arg(total)
                   : total < 1024 * 1024 ? u"%1/%2 KB"_s.arg(kb(done), kb(total))
                                         : u"%1/%2 MB"_s.arg(mb(done), mb(total));
    if (text == last_) return;
    // A shorter text than the last one drawn covers what is left of it.
    const qsizetype shorter = last_.size() - text.size();
    last_ = text;
    // Padding with spaces clears the tail, e.g. "10/10 KB" then "9/10 KB" adds one space.
    if (shorter > 0) text += QString(shorter, u' ');
    to_ << u'\r' << what_ << u' ' << text << Qt::flush;
}

std::function<void(qint64, qint64)> Progress::callback() {
    if (!shown_) return {};
    // The lambda captures `this`, so the Progress must outlive the work that calls it.
    return [this](qint64 done, qint64 total) { (*this)(done, total); };
}

void Progress::end() {
    if (last_.isEmpty()) return;
    to_ << u'\n' << Qt::flush;
    last_.clear();
}

}  // namespace ctl
