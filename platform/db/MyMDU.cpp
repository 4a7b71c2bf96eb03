#include "platform/db/MyMDU.h"

#include "platform/core/Settings.h"

TDataModule1 *DataModule1 = nullptr;

TDataModule1::TDataModule1() {
    DataModule1 = this;
    // Every session the program opens, the settings window's included, keeps the deployment's TLS.
    const settings::Deployment d = settings::deployment();
    slip.setTls({d.tlsRequired, d.tlsCa, d.tlsCert, d.tlsKey});
}

TDataModule1::~TDataModule1() {
    if (DataModule1 == this) DataModule1 = nullptr;
}

db::Connection &slip() {
    if (!DataModule1) throw db::DbError(QStringLiteral("ยังไม่ได้สร้างการเชื่อมต่อฐานข้อมูล"));
    return DataModule1->slip;
}
