#pragma once
// The installation's settings a form loads when it opens (TVeyraClass::LoadSystemParams), and the
// set of elements by which a form asks for them.

#include <QString>
#include <QtGlobal>

#include <bitset>
#include <initializer_list>

// Settings of the installation; a load fills only what was asked for and leaves the rest as it was.
struct TsysmsgInfo {
    QString FQyny;      // start-of-use month
    QString FDqny;      // current period "YYYYMM"
    QString FDbType;    // database kind; set by every load
    QString FDqsj;      // current date and time
    QString FDqrq;      // current date "YYYYMMDD"
    QString FZybm;      // operator code; set by the caller, only read by a load
    QString FZymc;      // operator name
    QString FDwmc;      // unit name
    QString FSh;        // tax number
    QString FDz;        // unit address
    QString FLxdh;      // telephone
    QString FKhh;       // bank
    QString FZh;        // bank account
    QString FDwlx;      // unit type; read whenever the parameter table is loaded
    QString FDybm;      // chain code and front-counter sales group code
    QString FHykls;     // member-card chain
    QString FSljd;      // quantity display format
    bool FLskz = false; // chain control
    bool FJjkz = false;
    bool FCskz = false;      // manufacturer control
    bool FExtraFlag = false; // filled by no setting
    bool FZrrkz = false;     // responsible-person control
    int FDddyhs = 0;         // print lines of the order bill
    int FSphsfs = 0;         // goods accounting method
    int FJjcbhsff = 0;       // purchase-price cost method
    int FSjcbhsff = 0;       // retail-price cost method
    int FCbjzfs = 0;         // cost carry-over method
    int FJsxtfs = 0;         // settlement system mode
    QString FRqssj;          // start time of the business day
    int FFgckjb = 0;         // split-warehouse level
    int FBrddyhs = 0;        // print lines of the transfer-in bill
    QString FBrdhscfs;       // number scheme of the transfer-in bill
    int FBcddyhs = 0;        // print lines of the transfer-out bill
    QString FBcdhscfs;       // number scheme of the transfer-out bill
    int FDbddyhs = 0;        // print lines of the allocation bill
    QString FDbdhscfs;       // number scheme of the allocation bill
    int FJgddyhs = 0;        // print lines of the processing bill
    QString FJgdhscfs;       // number scheme of the processing bill
    int FSgddyhs = 0;        // print lines of the direct-distribution bill
    QString FSgdhscfs;       // number scheme of the direct-distribution bill
    int FTbddyhs = 0;        // print lines of the return-compensation bill
    QString FTbdhscfs;       // number scheme of the return-compensation bill
    int FYkddyhs = 0;        // print lines of the warehouse-move bill
    QString FYkdhscfs;       // number scheme of the warehouse-move bill
    int FSyddyhs = 0;        // print lines of the loss and gain bill
    QString FSydhscfs;       // number scheme of the loss and gain bill
    int FYsddyhs = 0;        // print lines of the acceptance bill
    QString FYsdhscfs;       // number scheme of the acceptance bill
    int FPdbdyhs = 0;        // print lines of the stock-take bill
    QString FPdbhscfs;       // number scheme of the stock-take bill
    QString FPsdahsfg;
    QString FYsdahsfg;
    QString FXsdahsfg;
    int FThddyhs = 0;  // print lines of the pick-up bill
    int FTjddyhs = 0;  // print lines of the price-change bill
    int FPtfpdyhs = 0; // print lines of the ordinary invoice
    int FSpfzflx = 0;
    bool FKpyxcfsp = false;
    QString FDjfgfs;
    int FPsxzsl = 0;        // distribution quantity limit
    int FXsxzsl = 0;        // sales quantity limit
    int FJhxzsl = 0;        // purchase quantity limit
    QString FThcpbxxdythqd; // returns must print the return list first
    QString FZjdyfs;        // whole-package print mode
    QString FDdysfs;        // order acceptance mode
    QString FHsdwh;         // accounting-unit number
    QString FDpckbm;        // substitute-distribution warehouse code
    QString FDpjfs;         // substitute-distribution price mode
    QString FPslssj;
    QString FThjjclfs;        // return purchase-price handling
    QString FSjkbbh;          // database version number
    bool FPsysjscdjd = false; // distribution acceptance price makes a pricing bill
    QString FYsjscdjdbm;      // department of the pricing bill made from acceptance prices
    int FDdyszzfs = 0;        // order acceptance end mode
    int FDdyxrqqy = 0;        // order validity date in use
    int FYsfs = 0;            // acceptance mode
    QString FDddysjj;
    QString FCpzkspyzbkz;
    QString FJzscltjbc;
    QString FJzsclyxjjsxzpzdp;
    QString FYsqr;       // acceptance confirmation
    QString FKhzqqy;     // customer credit period in use
    QString FZkhwlqy;    // head-customer accounts in use
    QString FExtraText1; // filled by no setting
    int FHykxc = 0;
    int FXsfkz = 0; // decimal-cent control
    QString FKckz;
    QString FHyklwms;      // member-card network mode
    QString FYckqzj;       // remote card front-end machine
    bool FMdzdyjj = false; // stores set their own purchase prices
    bool FMdzdysj = false; // stores set their own retail prices
    bool FDchy = false;
    QString FXstbqyrq;
    bool FDdbrkz = false;
    QString FYpphqy; // batch-number accounting in use
    QString FZmqy;   // sub-code accounting in use
    QString FDjphmrz;
    QString FYpphchsclfs;
    QString FYpthphkz;
    QString FSxcycbft;
    QString FSxqmpkc;
    double FXpdjmrsl = 0.0;
    QString FZbbm;
    bool FDztqy = false;
    bool FDdzxqy = false;
    int FPsfpbdyhs = 0;
    bool FJjbkzzxzbjj = false;
    bool FFmlspyjzdsy = false;
    int FSxpdsyflfs = 0;
    int FSxpdsyfzfl = 0;
    QString FDdzxyslxsl;
    bool FDdsczb = false;
    bool FPdyxcfsp = false;
    bool FYsxzpssp = false;
    bool FJekzsptj = false;
    bool FMdqyrjxstb = false;
    bool FJzsjzdtj = false;
    QString FTyspddcsf;
    int FJhddyhs = 0; // print lines of the picking bill
    QString FYcspl;
    QString FHykcszt;
    QString FDdzxsqdtqhb;
    QString FTypdrfbmjz;
    QString FExtraText2; // filled by no setting
    int FHykkhxe = 0;
    QString FDcjdbzrck;
    int FPsdjzycts = 0;
    bool FBbcszbsz = false;
    QString FDjbzkz;
    bool FZysqzlyx = false;
    bool FCgthsqsh = false;
    QString FDddxsj;
    QString FTmzbmcqz;
    bool FJzspzbz = false;
    int FBalanceWorkFlow = 0;
    int FSpecialAuditCyc = 0;
};

// One element of TSysParamItems: 1 to 4 ask for the host's period, date and time, date and operator
// name; the others for keys of the parameter table (12, 24, 88 and 120 fill nothing).
using TSysParamItem = quint8;
constexpr int SysParamItemCount = 133;

class TSysParamItems {
public:
    TSysParamItems() = default;
    TSysParamItems(std::initializer_list<TSysParamItem> items) {
        for (TSysParamItem item : items)
            Include(item);
    }
    void Include(TSysParamItem item) { FBits.set(item); } // raises std::out_of_range beyond 132
    bool Contains(TSysParamItem item) const { return item < SysParamItemCount && FBits.test(item); }
    bool IsEmpty() const { return FBits.none(); }
    TSysParamItems operator-(const TSysParamItems& other) const {
        TSysParamItems rest;
        rest.FBits = FBits & ~other.FBits;
        return rest;
    }
    bool operator==(const TSysParamItems&) const = default;

private:
    std::bitset<SysParamItemCount> FBits;
};

// The elements each form loads when it opens.
inline const TSysParamItems SysParamsInputForm = {1,  3,  4,  12, 13, 14, 16, 17, 24, 37,
                                                  66, 79, 80, 88, 89, 93, 94, 96, 101};
inline const TSysParamItems SysParamsSearchForm = {0, 1, 3, 4, 12, 13, 14, 16, 37, 93, 94, 96};
inline const TSysParamItems SysParamsBillSearchForm = {0, 1, 2, 3, 4, 12, 13, 14, 16, 93, 94};
inline const TSysParamItems SysParamsModifyForm = {0,  1,  3,  4,  12, 13, 14, 16, 17,
                                                   24, 37, 66, 79, 88, 93, 94, 96, 101};
