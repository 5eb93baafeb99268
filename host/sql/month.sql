-- The tables of one month; "tb000000" stands for "tb" + the month YYYYMM.

-- Purchase bill headers; f_gjlx the purchase type ("5" substitute distribution), f_nbgysbm the
-- internal supplier.
CREATE TABLE IF NOT EXISTS tb000000_spgjzb (
    f_djh VARCHAR(10) NOT NULL,
    f_bmbm VARCHAR(20) NOT NULL,
    f_gjlx VARCHAR(1) NOT NULL,
    f_bmmc VARCHAR(20) NOT NULL DEFAULT '',
    f_zdrq VARCHAR(8) NOT NULL DEFAULT '',
    f_rzrq VARCHAR(8) NOT NULL DEFAULT '',
    f_zdrbm VARCHAR(8) NOT NULL DEFAULT '',
    f_zdrmc VARCHAR(8) NOT NULL DEFAULT '',
    f_fhrbm VARCHAR(8) NOT NULL DEFAULT '',
    f_fhrmc VARCHAR(8) NOT NULL DEFAULT '',
    f_yhdh VARCHAR(12) NOT NULL DEFAULT '',
    f_gysbm VARCHAR(12) NOT NULL DEFAULT '',
    f_gyszjf VARCHAR(20) NOT NULL DEFAULT '',
    f_gysmc VARCHAR(60) NOT NULL DEFAULT '',
    f_zrrbm VARCHAR(8) NOT NULL DEFAULT '',
    f_zrrmc VARCHAR(8) NOT NULL DEFAULT '',
    f_nbgysbm VARCHAR(30) NOT NULL DEFAULT '',
    PRIMARY KEY (f_gjlx, f_djh)
);

-- Purchase bill lines, one per line number f_dnxh.
CREATE TABLE IF NOT EXISTS tb000000_spgjcb (
    f_djh VARCHAR(10) NOT NULL,
    f_bmbm VARCHAR(20) NOT NULL,
    f_gjlx VARCHAR(1) NOT NULL,
    f_dnxh INTEGER NOT NULL,
    f_spbm VARCHAR(20) NOT NULL,
    f_sphh VARCHAR(20),
    f_spmc VARCHAR(60),
    f_sptm VARCHAR(20),
    f_spcd VARCHAR(12),
    f_ggxh VARCHAR(20),
    f_bzjldw VARCHAR(20),
    f_bzq INTEGER,
    f_zhjj REAL,
    f_jldwlx INTEGER,
    f_jldw VARCHAR(20),
    f_dwbl REAL,
    f_gjsl REAL NOT NULL DEFAULT 0,
    f_gjdj REAL NOT NULL DEFAULT 0,
    f_gjje REAL NOT NULL DEFAULT 0,
    f_gjsj REAL NOT NULL DEFAULT 0,
    f_sl REAL NOT NULL DEFAULT 0,
    f_lsdj REAL NOT NULL DEFAULT 0,
    f_lsje REAL NOT NULL DEFAULT 0,
    f_dqrq VARCHAR(8),
    f_hth VARCHAR(30),
    f_htdnxh INTEGER,
    f_htbz VARCHAR(60),
    f_thyybm VARCHAR(4),
    f_yyzjf VARCHAR(20),
    f_yynl VARCHAR(30),
    f_ydjrq VARCHAR(8),
    f_ydjh VARCHAR(10),
    f_ysbz VARCHAR(60),
    f_scrq VARCHAR(10),
    f_jxcj REAL,
    f_zzfs INTEGER,
    f_dhbm VARCHAR(15),
    f_ddlx VARCHAR(2),
    f_zpbz VARCHAR(1) NOT NULL DEFAULT '0',
    f_spfl VARCHAR(1),
    f_xskz INTEGER,
    f_zghdjj REAL,
    f_cskzbz INTEGER,
    f_phhs INTEGER,
    f_zmqy INTEGER,
    f_spph VARCHAR(30),
    f_zmbm VARCHAR(4),
    f_zmmc VARCHAR(30),
    PRIMARY KEY (f_gjlx, f_djh, f_dnxh),
    FOREIGN KEY (f_gjlx, f_djh) REFERENCES tb000000_spgjzb (f_gjlx, f_djh)
);

-- Stock per warehouse and goods.
CREATE TABLE IF NOT EXISTS tb000000_ckslyhj (
    f_ckbm VARCHAR(20) NOT NULL,
    f_spbm VARCHAR(20) NOT NULL,
    f_qcsl REAL NOT NULL DEFAULT 0, f_jhsl REAL NOT NULL DEFAULT 0, f_yrsl REAL NOT NULL DEFAULT 0,
    f_brsl REAL NOT NULL DEFAULT 0, f_sysl REAL NOT NULL DEFAULT 0, f_pssl REAL NOT NULL DEFAULT 0,
    f_xssl REAL NOT NULL DEFAULT 0, f_ycsl REAL NOT NULL DEFAULT 0, f_bcsl REAL NOT NULL DEFAULT 0,
    f_shsl REAL NOT NULL DEFAULT 0, f_phsl REAL NOT NULL DEFAULT 0,
    PRIMARY KEY (f_ckbm, f_spbm)
);

-- Stock per department, goods and batch (and sub-code).
CREATE TABLE IF NOT EXISTS tb000000_Fzyhj (
    f_bmbm VARCHAR(20) NOT NULL,
    f_spbm VARCHAR(20) NOT NULL,
    f_spph VARCHAR(30) NOT NULL DEFAULT '',
    f_scrq VARCHAR(10) NOT NULL DEFAULT '',
    f_zmbm VARCHAR(4) NOT NULL DEFAULT '',
    f_qcsl REAL NOT NULL DEFAULT 0, f_jhsl REAL NOT NULL DEFAULT 0, f_yrsl REAL NOT NULL DEFAULT 0,
    f_brsl REAL NOT NULL DEFAULT 0, f_sysl REAL NOT NULL DEFAULT 0, f_pssl REAL NOT NULL DEFAULT 0,
    f_xssl REAL NOT NULL DEFAULT 0, f_ycsl REAL NOT NULL DEFAULT 0, f_bcsl REAL NOT NULL DEFAULT 0,
    f_shsl REAL NOT NULL DEFAULT 0, f_phsl REAL NOT NULL DEFAULT 0,
    PRIMARY KEY (f_bmbm, f_spbm, f_spph, f_zmbm)
);

-- Stock per warehouse, department, goods and batch.
CREATE TABLE IF NOT EXISTS tb000000_ckslfzyhj (
    f_ckbm VARCHAR(20) NOT NULL,
    f_bmbm VARCHAR(20) NOT NULL,
    f_spbm VARCHAR(20) NOT NULL,
    f_spph VARCHAR(30) NOT NULL DEFAULT '',
    f_qcsl REAL NOT NULL DEFAULT 0, f_jhsl REAL NOT NULL DEFAULT 0, f_yrsl REAL NOT NULL DEFAULT 0,
    f_brsl REAL NOT NULL DEFAULT 0, f_sysl REAL NOT NULL DEFAULT 0, f_pssl REAL NOT NULL DEFAULT 0,
    f_xssl REAL NOT NULL DEFAULT 0, f_ycsl REAL NOT NULL DEFAULT 0, f_bcsl REAL NOT NULL DEFAULT 0,
    f_shsl REAL NOT NULL DEFAULT 0, f_phsl REAL NOT NULL DEFAULT 0,
    PRIMARY KEY (f_ckbm, f_bmbm, f_spbm, f_spph)
);
