#pragma once
// The office's printouts: the documents due for disposal and the executives' agenda of a day.
#include <QDate>
#include <QString>

#include "platform/db/Connection.h"

namespace ctl {

// The work group's registrations whose disposal date has come by `date`, as a PDF. Returns an
// Exit code.
int printDisposal(db::Connection &c, const QString &orgSubId, const QDate &date, const QString &file);

// The agenda of `date` (the group directors' with `directors`, of one executive when `executive`
// names one) as a PDF, or as an iCalendar file when `file` ends in ".ics". Returns an Exit code.
int printAgenda(db::Connection &c, const QDate &date, const QString &executive, bool directors,
                const QString &file);

}  // namespace ctl
