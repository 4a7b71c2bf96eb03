#pragma once
// The data module: the one connection of the program, `slip`.
#include "platform/db/Connection.h"

class TDataModule1 {
public:
    // With openAtCreation the connection opens at once with the built-in profile of the
    // deployment settings; a failure throws DbError.
    explicit TDataModule1(bool openAtCreation = true);
    ~TDataModule1();
    // Opens `slip` with the built-in profile; throws DbError.
    void openBuiltinProfile();
    db::Connection slip;
};

extern TDataModule1 *DataModule1;

// The connection every query of every form runs on.
db::Connection &slip();
