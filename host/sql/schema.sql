-- Tables of the reference host. Names follow the retail system; the month tables are in month.sql.

-- System parameters: one row per key.
CREATE TABLE tbSysMsg (
    f_csmc VARCHAR(30) NOT NULL PRIMARY KEY COLLATE NOCASE,
    f_csz VARCHAR(60) NOT NULL DEFAULT ''
);

-- The host's own settings: gdrq fixes the date (YYYYMMDD), gdny fixes the period (YYYYMM).
CREATE TABLE tbHostParam (
    f_csmc VARCHAR(30) NOT NULL PRIMARY KEY COLLATE NOCASE,
    f_csz VARCHAR(60) NOT NULL DEFAULT ''
);

-- The catalogue as SQL Server texts ask it.
CREATE VIEW SysObjects AS SELECT name COLLATE NOCASE AS Name, type AS xtype FROM sqlite_master;

-- ---- master data ---------------------------------------------------------------------------------

-- Departments (a tree: f_jb level, f_mj 1 for a leaf); f_nbgysbm the internal supplier of the department.
CREATE TABLE tbbmda (
    f_bmbm VARCHAR(20) NOT NULL PRIMARY KEY,
    f_bmmc VARCHAR(20) NOT NULL,
    f_bmlx VARCHAR(2) NOT NULL,
    f_jb INTEGER NOT NULL,
    f_mj INTEGER NOT NULL,
    f_pszq INTEGER NOT NULL DEFAULT 0,
    f_kzbz INTEGER NOT NULL DEFAULT 0,
    f_hsdwh VARCHAR(10) NOT NULL DEFAULT '',
    f_nbgysbm VARCHAR(12) NOT NULL DEFAULT ''
);

-- Business parties: f_cslx 0 supplier, 1 client, 2 producer.
CREATE TABLE tbcsda (
    f_csbm VARCHAR(12) NOT NULL PRIMARY KEY,
    f_csmc VARCHAR(60) NOT NULL,
    f_zjf VARCHAR(20) NOT NULL DEFAULT '',
    f_cslx VARCHAR(1) NOT NULL,
    f_jb INTEGER NOT NULL,
    f_mj INTEGER NOT NULL,
    f_kzbz INTEGER NOT NULL DEFAULT 0,
    f_lxr VARCHAR(20) NOT NULL DEFAULT '',
    f_dh VARCHAR(20) NOT NULL DEFAULT '',
    f_dz VARCHAR(60) NOT NULL DEFAULT '',
    f_Cz VARCHAR(20) NOT NULL DEFAULT '',
    f_sh VARCHAR(30) NOT NULL DEFAULT ''
);

-- Goods (a tree); f_sl and f_xxsl tax rates in per cent; f_phhs batch and f_zmqy sub-code tracking;
-- f_cmzbm the size group and f_yszbm the colour group of a sub-code-tracked goods, f_yshs 1 when it
-- comes in colours.
CREATE TABLE tbspda (
    f_spbm VARCHAR(20) NOT NULL PRIMARY KEY,
    f_spmc VARCHAR(60) NOT NULL,
    f_sphh VARCHAR(20) NOT NULL DEFAULT '',
    f_spcd VARCHAR(12) NOT NULL DEFAULT '',
    f_ggxh VARCHAR(20) NOT NULL DEFAULT '',
    f_sl REAL NOT NULL DEFAULT 0,
    f_xxsl REAL NOT NULL DEFAULT 0,
    f_jldw VARCHAR(20) NOT NULL DEFAULT '',
    f_sccsbm VARCHAR(12) NOT NULL DEFAULT '',
    f_bzq INTEGER NOT NULL DEFAULT 0,
    f_xsdj REAL NOT NULL DEFAULT 0,
    f_hyj REAL NOT NULL DEFAULT 0,
    f_zhjj REAL NOT NULL DEFAULT 0,
    f_zdsj REAL NOT NULL DEFAULT 0,
    f_zgsj REAL NOT NULL DEFAULT 0,
    f_zgkc REAL NOT NULL DEFAULT 0,
    f_zdkc REAL NOT NULL DEFAULT 0,
    f_jdrq VARCHAR(8) NOT NULL DEFAULT '',
    f_xskz INTEGER NOT NULL DEFAULT 0,
    f_spfl VARCHAR(1) NOT NULL DEFAULT '0',
    f_jb INTEGER NOT NULL,
    f_mj INTEGER NOT NULL,
    f_phhs INTEGER NOT NULL DEFAULT 0,
    f_zmqy INTEGER NOT NULL DEFAULT 0,
    f_spbz VARCHAR(60) NOT NULL DEFAULT '',
    f_cmzbm VARCHAR(6) NOT NULL DEFAULT '',
    f_yszbm VARCHAR(6) NOT NULL DEFAULT '',
    f_yshs INTEGER NOT NULL DEFAULT 0
);

-- Barcodes and packages of a goods: f_xh numbers the rows of a goods, f_dwbl base units per
-- package (1 the base unit), f_zmbm the sub-code a barcode stands for, f_zjdw 1 for the main unit.
CREATE TABLE tbsptm (
    f_spbm VARCHAR(20) NOT NULL,
    f_sptm VARCHAR(20) NOT NULL DEFAULT '',
    f_xh INTEGER NOT NULL,
    f_jldw VARCHAR(20) NOT NULL DEFAULT '',
    f_dwbl REAL NOT NULL DEFAULT 1,
    f_zmbm VARCHAR(4) NOT NULL DEFAULT '',
    f_ggxh VARCHAR(20) NOT NULL DEFAULT '',
    f_zjdw INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (f_spbm, f_xh)
);

-- Sub-codes of a goods.
CREATE TABLE tbzmda (
    f_spbm VARCHAR(20) NOT NULL,
    f_zmbm VARCHAR(4) NOT NULL,
    f_zmmc VARCHAR(30) NOT NULL DEFAULT '',
    f_ggxh VARCHAR(20) NOT NULL DEFAULT '',
    PRIMARY KEY (f_spbm, f_zmbm)
);

-- Batches of a goods with their control flag and business status.
CREATE TABLE tbSpph (
    f_spbm VARCHAR(20) NOT NULL,
    f_spph VARCHAR(30) NOT NULL,
    f_scrq VARCHAR(10) NOT NULL DEFAULT '',
    f_kzbz INTEGER NOT NULL DEFAULT 0,
    f_jyztbm VARCHAR(4) NOT NULL DEFAULT '',
    PRIMARY KEY (f_spbm, f_spph)
);

-- Colour and size variants (sub-codes) of a goods with their control flag and business status.
CREATE TABLE tbSpyscm (
    f_spbm VARCHAR(20) NOT NULL,
    f_zmbm VARCHAR(4) NOT NULL,
    f_ysbm VARCHAR(6) NOT NULL DEFAULT '',
    f_cmbm VARCHAR(6) NOT NULL DEFAULT '',
    f_kzbz INTEGER NOT NULL DEFAULT 0,
    f_jyztbm VARCHAR(4) NOT NULL DEFAULT '',
    PRIMARY KEY (f_spbm, f_zmbm)
);

CREATE TABLE tbcmda (f_cmbm VARCHAR(6) NOT NULL PRIMARY KEY, f_cmmc VARCHAR(30) NOT NULL);
CREATE TABLE tbCmzcmdz (f_cmzbm VARCHAR(6) NOT NULL, f_cmbm VARCHAR(6) NOT NULL, PRIMARY KEY (f_cmzbm, f_cmbm));
CREATE TABLE tbysda (f_ysbm VARCHAR(6) NOT NULL PRIMARY KEY, f_ysmc VARCHAR(30) NOT NULL);
CREATE TABLE tbyszysdz (f_yszbm VARCHAR(6) NOT NULL, f_ysbm VARCHAR(6) NOT NULL, PRIMARY KEY (f_yszbm, f_ysbm));

-- Reasons; codes from 9000 on are the system's own.
CREATE TABLE tbYyda (
    f_yybm VARCHAR(4) NOT NULL PRIMARY KEY,
    f_zjf VARCHAR(20) NOT NULL DEFAULT '',
    f_yymc VARCHAR(30) NOT NULL
);

-- Warehouses (a tree).
CREATE TABLE tbckda (
    f_ckbm VARCHAR(20) NOT NULL PRIMARY KEY,
    f_ckmc VARCHAR(30) NOT NULL,
    f_jb INTEGER NOT NULL,
    f_mj INTEGER NOT NULL
);

-- ---- mappings and controls -----------------------------------------------------------------------

-- A department and the goods code prefix it may carry.
CREATE TABLE tbBmspdz (f_bmbm VARCHAR(20) NOT NULL, f_spbm VARCHAR(20) NOT NULL, PRIMARY KEY (f_bmbm, f_spbm));

-- Supplier and goods: business mode f_jyfs (0 经销, 1 代销, 2 联销), last and highest approved
-- purchase prices, special price f_tgj valid from f_tgjqsrq to f_tgjjsrq.
CREATE TABLE tbgysdz (
    f_gysbm VARCHAR(12) NOT NULL,
    f_spbm VARCHAR(20) NOT NULL,
    f_jyfs VARCHAR(1) NOT NULL DEFAULT '0',
    f_zhjj REAL NOT NULL DEFAULT 0,
    f_zghdjj REAL NOT NULL DEFAULT 0,
    f_tgj REAL NOT NULL DEFAULT 0,
    f_tgjqsrq VARCHAR(8) NOT NULL DEFAULT '',
    f_tgjjsrq VARCHAR(8) NOT NULL DEFAULT '',
    PRIMARY KEY (f_gysbm, f_spbm)
);

-- The special price per department.
CREATE TABLE tbbmgysdz (
    f_bmbm VARCHAR(20) NOT NULL,
    f_gysbm VARCHAR(12) NOT NULL,
    f_spbm VARCHAR(20) NOT NULL,
    f_tgj REAL NOT NULL DEFAULT 0,
    f_tgjqsrq VARCHAR(8) NOT NULL DEFAULT '',
    f_tgjjsrq VARCHAR(8) NOT NULL DEFAULT '',
    PRIMARY KEY (f_bmbm, f_gysbm, f_spbm)
);

-- Goods sold as bundles.
CREATE TABLE tbkbsp (f_spbm VARCHAR(20) NOT NULL PRIMARY KEY);

-- Goods accounted by sales or fresh goods: f_Lx the kind, f_Bmlx 0 all departments, 1 department f_Bmbm.
CREATE TABLE tbyxjjsxda (
    f_spbm VARCHAR(20) NOT NULL,
    f_Lx VARCHAR(1) NOT NULL,
    f_Bmlx INTEGER NOT NULL DEFAULT 0,
    f_Bmbm VARCHAR(20) NOT NULL DEFAULT ''
);

-- Business statuses and their flags.
CREATE TABLE tbspjyztda (
    f_jyztbm VARCHAR(4) NOT NULL PRIMARY KEY,
    f_jyztmc VARCHAR(20) NOT NULL,
    f_yxxs INTEGER, f_yxxsth INTEGER, f_yxjh INTEGER, f_yxjhth INTEGER, f_yxps INTEGER,
    f_yxzp INTEGER, f_yxdp INTEGER, f_yxsfdp INTEGER, f_yxzl INTEGER, f_zykz INTEGER, f_thtj INTEGER
);

-- Business control of a goods: f_bmlx 1 for the department f_bmbm, 0 for the department class f_bmbm.
CREATE TABLE tblsdkz (
    f_bmlx INTEGER NOT NULL,
    f_bmbm VARCHAR(20) NOT NULL,
    f_spbm VARCHAR(20) NOT NULL,
    f_jyztbm VARCHAR(4) NOT NULL,
    PRIMARY KEY (f_bmlx, f_bmbm, f_spbm)
);

-- Department classes of a department.
CREATE TABLE tbdjbmfldz (f_dzbm VARCHAR(20) NOT NULL, f_bmflbm VARCHAR(20) NOT NULL, PRIMARY KEY (f_dzbm, f_bmflbm));
CREATE TABLE tbbmfldz (
    f_dzbm VARCHAR(20) NOT NULL,
    f_dzlx VARCHAR(1) NOT NULL DEFAULT '0',
    f_bmflbm VARCHAR(20) NOT NULL,
    PRIMARY KEY (f_dzbm, f_dzlx, f_bmflbm)
);

-- Batches offered per store and per supplier.
CREATE TABLE tbmdphdz (f_bmbm VARCHAR(20) NOT NULL, f_spbm VARCHAR(20) NOT NULL, f_spph VARCHAR(30) NOT NULL);
CREATE TABLE tbgysphdz (f_gysbm VARCHAR(12) NOT NULL, f_spbm VARCHAR(20) NOT NULL, f_spph VARCHAR(30) NOT NULL);

-- Split warehouses and their warehouses.
CREATE TABLE tbzyfgck (f_zybm VARCHAR(8) NOT NULL, f_ckbm VARCHAR(20) NOT NULL, PRIMARY KEY (f_zybm, f_ckbm));

-- Quantities waiting in a warehouse outside the month tables.
CREATE TABLE tbwcpmx (
    f_ckbm VARCHAR(20) NOT NULL,
    f_bmbm VARCHAR(20) NOT NULL,
    f_spbm VARCHAR(20) NOT NULL,
    f_spph VARCHAR(30) NOT NULL DEFAULT '',
    f_xpsl REAL NOT NULL DEFAULT 0,
    f_thqdh VARCHAR(20) NOT NULL DEFAULT ''
);

-- Goods (or goods classes, by code prefix) whose purchase price the stores set themselves.
CREATE TABLE tbMdzdjsp (f_spbm VARCHAR(20) NOT NULL PRIMARY KEY);

-- ---- further lists of the service ----------------------------------------------------------------

CREATE TABLE tbspfzfl (
    f_id INTEGER NOT NULL, f_flbm VARCHAR(20) NOT NULL, f_flmc VARCHAR(30) NOT NULL,
    f_jb INTEGER NOT NULL, f_mj INTEGER NOT NULL, PRIMARY KEY (f_id, f_flbm)
);
CREATE TABLE tbbmflda (f_bmflbm VARCHAR(20) NOT NULL PRIMARY KEY, f_bmflmc VARCHAR(30) NOT NULL, f_jb INTEGER NOT NULL, f_mj INTEGER NOT NULL);
CREATE TABLE tbdjbmflda (f_bmflbm VARCHAR(20) NOT NULL PRIMARY KEY, f_bmflmc VARCHAR(30) NOT NULL, f_jb INTEGER NOT NULL, f_mj INTEGER NOT NULL);
CREATE TABLE tbsqda (f_sqbm VARCHAR(20) NOT NULL PRIMARY KEY, f_sqmc VARCHAR(30) NOT NULL, f_jb INTEGER NOT NULL, f_mj INTEGER NOT NULL);
CREATE TABLE tbfxkhflda (f_khflbm VARCHAR(20) NOT NULL PRIMARY KEY, f_khflmc VARCHAR(30) NOT NULL, f_jb INTEGER NOT NULL, f_mj INTEGER NOT NULL);
CREATE TABLE tbpdqy (f_qybm VARCHAR(20) NOT NULL PRIMARY KEY, f_qymc VARCHAR(30) NOT NULL, f_jb INTEGER NOT NULL, f_mj INTEGER NOT NULL);
CREATE TABLE tbdyclda (f_clbm VARCHAR(20) NOT NULL PRIMARY KEY, f_clmc VARCHAR(30) NOT NULL, f_cxbm VARCHAR(20) NOT NULL DEFAULT '');
CREATE TABLE tbtdda (f_tdbm VARCHAR(20) NOT NULL PRIMARY KEY, f_tdmc VARCHAR(30) NOT NULL);
CREATE TABLE tbTdclxmda (
    f_clxmbm VARCHAR(20) NOT NULL PRIMARY KEY, f_clxmmc VARCHAR(30) NOT NULL, f_tdbm VARCHAR(20) NOT NULL,
    f_sfbz REAL NOT NULL DEFAULT 0, f_xmsx VARCHAR(1) NOT NULL DEFAULT '0', f_xmzt VARCHAR(1) NOT NULL DEFAULT '0',
    f_ztbz VARCHAR(1) NOT NULL DEFAULT '0', f_hsdwh VARCHAR(10) NOT NULL DEFAULT '', f_bmbm VARCHAR(20) NOT NULL DEFAULT '',
    f_jb INTEGER NOT NULL, f_mj INTEGER NOT NULL
);
CREATE TABLE tbTdspzb (f_djh VARCHAR(10) NOT NULL, f_hsdwh VARCHAR(10) NOT NULL, f_Tdbm VARCHAR(20) NOT NULL, f_jsrq VARCHAR(8) NOT NULL DEFAULT '', f_zt VARCHAR(1) NOT NULL DEFAULT '0', PRIMARY KEY (f_hsdwh, f_djh));
CREATE TABLE tbTdspcb (f_djh VARCHAR(10) NOT NULL, f_hsdwh VARCHAR(10) NOT NULL, f_xmbm VARCHAR(20) NOT NULL);

-- ---- operators, rights, print templates ----------------------------------------------------------

CREATE TABLE tbzyda (f_zybm VARCHAR(8) NOT NULL PRIMARY KEY, f_zymc VARCHAR(8) NOT NULL);
-- Rights an operator holds ("9001": cost prices may be seen).
CREATE TABLE tbzyqx (f_zybm VARCHAR(8) NOT NULL, f_qxbm VARCHAR(8) NOT NULL, PRIMARY KEY (f_zybm, f_qxbm));
-- Departments an operator may choose.
CREATE TABLE tbzybm (f_zybm VARCHAR(8) NOT NULL, f_bmbm VARCHAR(20) NOT NULL, PRIMARY KEY (f_zybm, f_bmbm));

-- Print templates of a report title; f_reportinfo is hexadecimal digit pairs ending at "#".
CREATE TABLE tbReportTemplate (
    f_bbbt VARCHAR(30) NOT NULL,
    f_xh INTEGER NOT NULL,
    f_reportname VARCHAR(40) NOT NULL,
    f_reportinfo TEXT NOT NULL,
    PRIMARY KEY (f_bbbt, f_xh)
);

-- The last bill number given per period and purchase type.
CREATE TABLE tbDjxh (f_ny VARCHAR(6) NOT NULL, f_gjlx VARCHAR(1) NOT NULL, f_xh INTEGER NOT NULL, PRIMARY KEY (f_ny, f_gjlx));

-- ---- orders --------------------------------------------------------------------------------------

-- Order headers: f_ddlx the order type (1 direct delivery), f_chbm the shipper (supplier),
-- f_rhbm the receiving department, f_ddzt 1 open.
CREATE TABLE tbddzb (
    f_djh VARCHAR(10) NOT NULL PRIMARY KEY,
    f_dhbm VARCHAR(15) NOT NULL,
    f_ddlx VARCHAR(2) NOT NULL,
    f_chbm VARCHAR(15) NOT NULL,
    f_rhbm VARCHAR(15) NOT NULL,
    f_dhrq VARCHAR(8) NOT NULL DEFAULT '',
    f_yxrq VARCHAR(8) NOT NULL DEFAULT '',
    f_ddzt VARCHAR(1) NOT NULL DEFAULT '1',
    f_zdrbm VARCHAR(8) NOT NULL DEFAULT '',
    f_zdrmc VARCHAR(8) NOT NULL DEFAULT '',
    f_zbdhbz VARCHAR(255) NOT NULL DEFAULT ''
);

-- Order lines: f_dhsl ordered, f_lxsl received so far, f_pbsl allocated by weight (NULL: not allocated).
CREATE TABLE tbddcb (
    f_djh VARCHAR(10) NOT NULL REFERENCES tbddzb (f_djh),
    f_dnxh INTEGER NOT NULL,
    f_spbm VARCHAR(15) NOT NULL,
    f_jldwlx INTEGER NOT NULL DEFAULT 0,
    f_jldw VARCHAR(4) NOT NULL DEFAULT '',
    f_dwbl REAL NOT NULL DEFAULT 1,
    f_dhsl REAL NOT NULL DEFAULT 0,
    f_lxsl REAL NOT NULL DEFAULT 0,
    f_dhdj REAL NOT NULL DEFAULT 0,
    f_dhje REAL NOT NULL DEFAULT 0,
    f_dhhsje REAL NOT NULL DEFAULT 0,
    f_lsdj REAL NOT NULL DEFAULT 0,
    f_lsje REAL NOT NULL DEFAULT 0,
    f_sl REAL NOT NULL DEFAULT 0,
    f_dhbz VARCHAR(50) NOT NULL DEFAULT '',
    f_zpbz VARCHAR(1) NOT NULL DEFAULT '0',
    f_spph VARCHAR(30) NOT NULL DEFAULT '',
    f_scrq VARCHAR(10) NOT NULL DEFAULT '',
    f_zmbm VARCHAR(4) NOT NULL DEFAULT '',
    f_pbsl REAL,
    PRIMARY KEY (f_djh, f_dnxh)
);
