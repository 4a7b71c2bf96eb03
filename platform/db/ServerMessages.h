#pragma once
// The server's refusals that a user can cause and mend, said in Thai and naming the field,
// instead of the server's English text.
#include <QString>

namespace db {

struct ServerRefusal {
    QString column;  // the column the server named, empty when it named none
    QString value;   // the value it named (a duplicate), empty when none
};

// Reads the column and value that `serverText` names; false when `code` is not a refusal the
// user can mend (the server's text then stands).
bool readRefusal(unsigned int code, const QString &serverText, ServerRefusal *refusal);

// The Thai message of a refusal; `field` is how the user knows the column (its caption, or the
// column's name when there is none).
QString refusalMessage(unsigned int code, const ServerRefusal &refusal, const QString &field);

// Why a connection to `server` could not be opened, in Thai, for the person to mend the settings:
// `code` and `clientText` are the client's (its own text is English and is not shown); a text of
// the program's own (the encryption checks) stands as it is.
QString connectionFailureMessage(unsigned int code, const QString &clientText, const QString &server,
                                 const QString &port, const QString &database);

// The server's code when an account that logged in may not use the database it named.
inline constexpr unsigned int kNoRightOnDatabase = 1044;

// Said when another desk changed the row since this desk read it (error code kEditedElsewhere): the
// row now shows the stored values and the user's typing is kept, to be applied again by Save.
QString editedElsewhereMessage();

}  // namespace db
