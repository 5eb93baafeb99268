#pragma once
// The out-records through which the pick lists and lookups of the service hand a chosen row back to
// the form. The form owns each record; the service only writes into it.

#include <QString>
#include <QVariant>

struct TManufacturerInfo {
    QString FCsbm; // party code
    QString FCsmc; // name
    QString FZjf;  // mnemonic
    int FKzbz = 0; // control flag
    QString FLxr;  // contact person
    QString FDh;   // telephone
    QString FDz;   // address
    QString FCz;   // fax
    QString FSh;   // tax number
};

struct TDepartmentInfo {
    QString FBmbm; // department code
    QString FBmmc; // name
    QString FBmlx; // department type "00" to "12"
    int FPszq = 0; // distribution cycle
};

struct TGoodsInfo {
    QString FSpbm;
    QString FSphh;
    QString FSpmc;
    int FPhhs = 0;
    int FZmqy = 0;
    QString FSpcd;
    QString FGgxh;
    double FSl = 0;
    double FXxsl = 0;
    QString FJldw;
    QString FSccsbm;
    int FBzq = 0;
    double FXsdj = 0;
    double FHyj = 0;
    double FZhjj = 0;
    double FZdsj = 0;
    double FZgsj = 0;
    double FZgkc = 0;
    double FZdkc = 0;
    QString FJdrq;
    int FXskz = 0;
    int FJb = 0;
    QString FSptm;
    int FXh = 0;
    QString FJldw_;
    double FDwbl = 0;
    double FXsdj_ = 0;
    QString FZmbm;
    QString FZmmc;
    QString FZmgg;
    QString FSpfl;
};

struct TMorePackInfo {
    QString FSpbm;    // goods code
    QString FSptm;    // barcode
    int FXh = -1;     // package sequence; -1: nothing chosen
    QString FJldw;    // unit
    double FDwbl = 0; // base units per package
    int FBzq = 0;
    QString FSpbz;
};

struct TReasonInfo {
    QString FYybm; // reason code
    QString FZjf;  // mnemonic
    QString FYymc; // reason text
};

struct TSpphInfo {
    QString FSpph; // batch number
    QString FScrq; // production date
};

struct TZmInfo {
    QString FZmbm; // sub-code
    QString FZmmc; // sub-code name
    QString FGgxh; // size and model (规格型号)
};

// ---- the further lists --------------------------------------------------------------------------

struct TGoodsClassInfo {
    QString FFlbm; // class code
    QString FFlmc; // class name
    int FJb = 0;   // level
};

struct TWarehouseInfo {
    QString FCkbm;    // warehouse code
    QString FCkmc;    // name
    double FKcsl = 0; // stock of the list's goods
};

struct TExhibitInfo {
    QString FClxmbm;  // display item code
    QString FClxmmc;  // name
    double FSfbz = 0; // fee
    QString FXmsx;    // attribute, "0" exclusive
    QString FXmzt;    // status, "0" free
    QString FJsrq;    // last booked end date, YYYY-MM-DD
    QString FHsdwh;   // accounting unit
};

struct TChannelFeeInfo {
    QString FClxmbm;  // channel-fee item code
    QString FClxmmc;  // name
    double FSfbz = 0; // fee
};

// Department classes, districts, clients, client classes and stock-taking areas.
struct TCodeNameInfo {
    QString FCode;
    QString FName;
};

// The record of a list kind that no list of the service opens: fields by number from 1, each a
// string, an integer or a double as the kind writes it.
struct TListRecord {
    QVariant Fields[11];
    QVariant& operator[](int field) { return Fields[field]; }
    const QVariant& operator[](int field) const { return Fields[field]; }
};
