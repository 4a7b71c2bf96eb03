#pragma once
// Statements of the appointments, the directory search and the agenda report.
#include <QDate>

#include "platform/db/SqlText.h"

namespace agenda {

// The user's executive, in service, with the user's name as the extra column admin_key.
db::SqlText executiveSql(const db::Connection &connection, const QString &userFullName, const QString &mmId);

// The day's appointments of the executive :m_id, newest first; parameters :vstdate and :m_id.
QString appointmentSql();

// The executive :m_id's appointments from :date1 to :date2 by date and time, for the calendar file.
QString periodSql();

// Directory entries whose office, name or position contains `typed`, matched literally. An empty
// text lists every entry.
db::SqlText directorySearchSql(const db::Connection &connection, const QString &typed);

// The agenda of one day for a report group ("Report2" with directorsOnly, else "Report1"), of all
// its executives or of the one named, ordered by rank, date and time.
db::SqlText agendaSql(const db::Connection &connection, const QDate &date, bool allExecutives,
                      const QString &executiveName, bool directorsOnly);

}  // namespace agenda
