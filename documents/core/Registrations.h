#pragma once
// Registration of stored documents: a document's row with its disposal date, and its deletion.
#include <QDate>
#include <QString>
#include <QVariant>

#include "platform/db/RowEdit.h"

namespace db {
class Connection;
}

namespace documents {

// The user who registers: citizen number and work group.
struct Owner {
    QString cid;
    QString orgSubId;
};

// A registration as the form holds it; a null value is stored as NULL (nothing chosen or typed).
struct Registration {
    qlonglong id = 0;  // 0: a new registration
    QDate date;
    QVariant typeId;
    QVariant roomId;
    QString name;
    QString details;
    QDate disposal;  // year_exp as read; the system fills it in, the form never writes it
};

// The columns a desk shows or keeps of a registration, as they are compared and written (keys as
// numbers, text and dates as they are, nothing chosen or typed as NULL); `withDisposal` adds year_exp.
db::ColumnValues registrationColumns(const Registration &r, bool withDisposal = false);

enum class SaveResult {
    Saved,
    Gone,             // not (or no longer) the owner's registration: nothing written
    EditedElsewhere,  // another desk changed it since it was read: nothing written
    Unknown,          // the session was lost at the commit of the new row `id`: it may be stored
};
struct SaveOutcome {
    SaveResult result = SaveResult::Saved;
    qlonglong id = 0;  // the registration written (the new key for a new one)
};

// Writes a registration of `owner`. A new one (id 0) is inserted with the owner's cid and work
// group. An existing one, the owner's own, gets only the fields in which `r` differs from `read`
// (what this desk read of the row), and only while the row still holds all of `read`, so another
// desk's change made meanwhile is never undone. The disposal date, the registration date plus the
// type's retention period in whole years, is set in the same statement while the row has none;
// once set it is kept whatever changes later. Without a date or a known type it stays empty.
SaveOutcome saveRegistration(db::Connection &connection, const Owner &owner, const Registration &r,
                             const Registration &read = {});

// Whether registration `id` is stored. A write of it still open on a lost session is waited for
// until the server ends it. Throws DbError when the server cannot be reached.
bool isStored(db::Connection &connection, qlonglong id);

// The disposal date of a document registered on `date` with type `typeId`; invalid without a date
// or a known type.
QDate disposalDate(db::Connection &connection, const QDate &date, const QVariant &typeId);

enum class DeleteResult { Deleted, Gone };
// Deletes one of the owner's registrations.
DeleteResult deleteRegistration(db::Connection &connection, const Owner &owner, qlonglong id);

}  // namespace documents
