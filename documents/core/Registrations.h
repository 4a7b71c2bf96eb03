#pragma once
// Registration of stored documents: a document's row with its disposal date, and its deletion.
#include <QDate>
#include <QString>
#include <QVariant>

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
};

enum class SaveResult { Saved, Gone };
struct SaveOutcome {
    SaveResult result = SaveResult::Saved;
    qlonglong id = 0;  // the registration written (the new key for a new one)
};

// Writes a registration of `owner`: a new one is inserted with the owner's cid and work group, an
// existing one (the owner's own) updated by key. The disposal date, the registration date plus the
// type's retention period in whole years, is set in the same statement while the row has none;
// once set it is kept whatever changes later. Without a date or a known type it stays empty.
// Gone: the registration is not (or no longer) the owner's; nothing is written.
SaveOutcome saveRegistration(db::Connection &connection, const Owner &owner, const Registration &r);

// The disposal date of a document registered on `date` with type `typeId`; invalid without a date
// or a known type.
QDate disposalDate(db::Connection &connection, const QDate &date, const QVariant &typeId);

enum class DeleteResult { Deleted, Gone };
// Deletes one of the owner's registrations.
DeleteResult deleteRegistration(db::Connection &connection, const Owner &owner, qlonglong id);

}  // namespace documents
