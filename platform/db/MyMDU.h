#pragma once
// The data module: the one connection of the program, `slip`. It opens at the login, as the person
// who logs in (there is no built-in account: a desk keeps no database password).
#include "platform/db/Connection.h"

class TDataModule1 {
public:
    TDataModule1();
    ~TDataModule1();
    db::Connection slip;
};

extern TDataModule1 *DataModule1;

// The connection every query of every form runs on.
db::Connection &slip();
