#pragma once
// One bill line and the collection of a bill's lines. Lines are held by pointer, so a line keeps its
// identity while others are inserted or deleted around it.

#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

class TInCounterRecord {
public:
    QString FSpbm;                // goods code
    QString FSphh;                // article number
    QString FSpmc;                // goods name
    QString FSptm;                // barcode of the chosen packaging unit
    QString FSpcd;                // place of origin
    QString FGgxh;                // size and model (规格型号)
    QString FBzjldw;              // base unit
    int FBzq = 0;                 // shelf life in days; below 1: none
    double FZhjj = 0;             // latest purchase price without tax
    QString FGjlx;                // purchase type
    QString FDjh;                 // bill number, 10 digits
    int FDnxh = 0;                // line number within the bill, from 0
    QString FZdrq;                // bill date YYYYMMDD
    QString FRzrq;                // posting date YYYYMMDD
    QString FZdrbm;               // bill maker's code
    QString FZdrmc;               // bill maker's name
    QString FFhrbm;               // checker's code
    QString FFhrmc;               // checker's name
    QString FBmbm;                // department code
    QString FBmmc;                // department name
    QString FYhdh;                // waybill number
    QString FGysbm;               // supplier code
    QString FGyszjf;              // supplier mnemonic
    QString FGysmc;               // supplier name
    QString FZrrbm;               // responsible person's code
    QString FZrrmc;               // responsible person's name
    int FJldwlx = 0;              // unit kind: 0 base unit, else the packaging unit's sequence number
    QString FJldw;                // unit of the line
    double FDwbl = 0;             // base units per package of the line's unit
    double FGjsl = 0;             // quantity in base units
    double FGjdj = 0;             // purchase price without tax per base unit
    double FSpecialPrice = 0;     // the supplier's special price valid on the bill date
    double FGjje = 0;             // purchase amount without tax
    double FHsje = 0;             // purchase amount with tax
    double FHsdj = 0;             // purchase price with tax
    double FGjsj = 0;             // input tax
    double FZghdjj = 0;           // the supplier's highest approved purchase price
    int FXskz = 0;                // sales-unit control; 1: the total quantity must be whole
    QString FSpfl;                // goods class
    double FSl = 0;               // input tax rate as a fraction
    double FLsdj = 0;             // retail price per base unit
    double FLsje = 0;             // retail amount
    QString FDqrq;                // expiry date YYYYMMDD
    QString FScrq;                // production date YYYYMMDD
    QString FHth;                 // order number the line came from
    int FHtdnxh = 0;              // line number within that order
    QString FHtbz;                // order remark
    QString FDhbm;                // ordering department
    QString FThyybm;              // reason code
    QString FYyzjf;               // reason mnemonic
    QString FYynl;                // reason text
    QString FYsbz;                // acceptance remark
    bool FZpbz = false;           // gift line
    bool FSpecialPriceOn = false; // FSpecialPrice applies to this line
    int FPhhs = 0;                // batch tracking, 1 = on
    int FZmqy = 0;                // sub-code tracking, 1 = on
    QString FZmbm;                // sub-code
    QString FZmmc;                // sub-code name
    QString FSpph;                // batch number
};

class TInCounterRecords {
public:
    TInCounterRecord* Add();
    TInCounterRecord* Insert(int index); // 0 <= index <= Count
    int Count() const { return int(FItems.size()); }
    TInCounterRecord* Items(int index) const; // raises EListError out of range
    void Delete(int index);                   // raises EListError out of range
    void Clear();
    int IndexOf(const TInCounterRecord* line) const; // -1 when not in the collection

private:
    void check(int index, int count) const;
    std::vector<std::unique_ptr<TInCounterRecord>> FItems;
    // Each line's position, for the forms that look a line up on every paint; built when first asked
    // for, kept by appending and removing the last line, and dropped by any other insert or delete.
    mutable std::unordered_map<const TInCounterRecord*, int> FIndex;
    mutable bool FIndexValid = false;
};
