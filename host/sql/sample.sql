-- The sample data. A name in braces after a dollar sign stands for a date of the day the
-- database is made: P its month (the current period), PP the month before, Dn day n of P (not
-- later than that day), Qn day n of PP, T the day itself, YA a year after it.

-- ---- system parameters -------------------------------------------------------------------------

INSERT INTO tbSysMsg (f_csmc, f_csz) VALUES
('dqny', '${P}'), ('qyny', '${PP}'), ('dwlx', '10'), ('dybm', '01'), ('lxckkc', '1'),
('rqssj', '00:00:00'), ('dwmc', '杭州示范连锁有限公司'), ('ysjscdjdbm', '01'), ('sjkbbh', '8.0'),
('hykls', '0'), ('djfgfs', '0'), ('ysqr', '1'), ('ypthphkz', '1'), ('sh', '330100000000000'),
('dz', '杭州市西湖区文三路100号'), ('fgckjb', '0'), ('sphsfs', '1'), ('jsxtfs', '0'), ('pslssj', '0'),
('jjcbhsff', '1'), ('sjcbhsff', '1'), ('psxzsl', '100000'), ('xsxzsl', '100000'), ('jhxzsl', '100000'),
('cbjzfs', '0'), ('lxdh', '0571-88001000'), ('khh', '工商银行杭州文三路支行'), ('zh', '1202000000000000000'),
('sljd', '2'), ('jjkz', '1'), ('lskz', '1'), ('kpyxcfsp', '1'), ('cpzkspyzbkz', '0'), ('jzscltjbc', '0'),
('jzsclyxjjsxzpzdp', '0'), ('psysjscdjd', '0'), ('cskz', '0'), ('zrrkz', '0'), ('dddyhs', '10'),
('spfzflx', '0'), ('brddyhs', '10'), ('brdhscfs', '0'), ('dddysjj', '0'), ('psdahsfg', '1'),
('ysdahsfg', '1'), ('xsdahsfg', '1'), ('bcddyhs', '10'), ('tjddyhs', '10'), ('bcdhscfs', '0'),
('sgddyhs', '10'), ('sgdhscfs', '0'), ('ykddyhs', '10'), ('ykdhscfs', '0'), ('dbddyhs', '10'),
('dbdhscfs', '0'), ('jgddyhs', '10'), ('jgdhscfs', '0'), ('tbddyhs', '10'), ('tbdhscfs', '0'),
('syddyhs', '10'), ('sydhscfs', '0'), ('ysddyhs', '10'), ('ysdhscfs', '0'), ('pdbdyhs', '10'),
('pdbhscfs', '0'), ('thddyhs', '10'), ('ptfpdyhs', '10'), ('thcpbxxdythqd', '0'), ('zjdyfs', '0'),
('ddysfs', '0'), ('hsdwh', '001'), ('dpckbm', '0101'), ('dpjfs', '0'), ('thjjclfs', '1'),
('ddyszzfs', '0'), ('ddyxrqqy', '0'), ('ysfs', '0'), ('khzqqy', '0'), ('zkhwlqy', '0'), ('hykxc', '0'),
('xsfkz', '0'), ('kckz', '1'), ('hyklwms', '0'), ('yckqzj', '0'), ('mdzdysj', '1'), ('mdzdyjj', '1'),
('dchy', '0'), ('xstbqyrq', ''), ('ddbrkz', '0'), ('ypphqy', '1'), ('zmqy', '1'), ('djphmrz', '0'),
('ypphchsclfs', '0'), ('sxcycbft', '0'), ('sxqmpkc', '0'), ('xpdjmrsl', '17'), ('zbbm', '01'),
('dztqy', '1'), ('ddzxqy', '0'), ('psfpbdyhs', '25'), ('jjbkzzxzbjj', '0'), ('fmlspyjzdsy', '0'),
('sxpdsyflfs', '0'), ('sxpdsyfzfl', '0'), ('ddzxyslxsl', '0'), ('ddsczb', '0'), ('pdyxcfsp', '1'),
('ysxzpssp', '0'), ('jekzsptj', '0'), ('mdqyrjxstb', '0'), ('jzsjzdtj', '0'), ('tyspddcsf', '0'),
('jhddyhs', '10'), ('ycspl', ''), ('hykcszt', '0'), ('ddzxsqdtqhb', '1'), ('typdrfbmjz', '0'),
('hykkhxe', '0'), ('dcjdbzrck', ''), ('Psdjzycts', '0'), ('bbcszbsz', '0'), ('djbzkz', '0'),
('zysqzlyx', '1'), ('cgthsqsh', '0'), ('jzspzbz', '0'), ('dddxsj', '0'), ('tmzbmcqz', '2'),
('BalanceWorkFlow', '0'), ('SpecialAuditCyc', '0');

-- ---- departments, parties, warehouses ------------------------------------------------------------

INSERT INTO tbbmda (f_bmbm, f_bmmc, f_bmlx, f_jb, f_mj, f_pszq, f_kzbz, f_hsdwh, f_nbgysbm) VALUES
('01', '总部', '00', 1, 0, 0, 0, '001', '199'),
('0101', '中山路店', '01', 2, 1, 1, 0, '001', '199'),
('0102', '解放路店', '01', 2, 1, 2, 0, '001', '199'),
('0103', '湖滨商场', '10', 2, 0, 0, 0, '001', '199'),
('010301', '湖滨食品柜', '11', 3, 1, 0, 0, '001', '199'),
('010302', '湖滨日化柜', '11', 3, 1, 0, 0, '001', '199'),
('0104', '停业门店', '01', 2, 1, 0, 1, '001', '199'),
('02', '配送中心', '00', 1, 1, 0, 0, '001', ''),
('03', '城东区域', '00', 1, 0, 0, 0, '001', '199'),
('0301', '文三便利', '02', 2, 1, 1, 0, '001', '199'),
('0302', '城东卖场', '03', 2, 1, 1, 0, '001', '199'),
('0303', '萧山加盟', '04', 2, 1, 3, 0, '002', '199'),
('0304', '城东仓库', '12', 2, 1, 0, 0, '001', '199');

INSERT INTO tbcsda (f_csbm, f_csmc, f_zjf, f_cslx, f_jb, f_mj, f_kzbz, f_lxr, f_dh, f_dz, f_Cz, f_sh) VALUES
('1', '供应商', 'GYS', '0', 1, 0, 0, '', '', '', '', ''),
('101', '华联食品有限公司', 'HLSP', '0', 2, 1, 0, '王建国', '0571-86000001', '杭州市拱墅区莫干山路18号', '0571-86000002', '330105000000101'),
('102', '东方日化有限公司', 'DFRH', '0', 2, 1, 0, '李红', '0571-86000011', '杭州市萧山区市心路99号', '0571-86000012', '330109000000102'),
('103', '新鲜农产品合作社', 'XXNC', '0', 2, 1, 0, '赵田', '0571-86000021', '杭州市余杭区良渚街道5号', '', '330110000000103'),
('104', '暂停合作供应商', 'ZTHZ', '0', 2, 1, 1, '钱多', '0571-86000031', '杭州市滨江区江南大道7号', '', '330108000000104'),
('199', '总部内部供应商', 'ZBNB', '0', 2, 1, 0, '', '0571-88001000', '杭州市西湖区文三路100号', '', '330100000000000'),
('2', '客户', 'KH', '1', 1, 0, 0, '', '', '', '', ''),
('201', '西湖团购客户', 'XHTG', '1', 2, 1, 0, '孙悦', '0571-86000041', '杭州市西湖区北山路3号', '', ''),
('3', '生产厂商', 'SCCS', '2', 1, 0, 0, '', '', '', '', ''),
('301', '康达食品厂', 'KDSP', '2', 2, 1, 0, '', '0571-86000051', '嘉兴市南湖区1号', '', ''),
('302', '洁美日化厂', 'JMRH', '2', 2, 1, 0, '', '0571-86000061', '湖州市吴兴区2号', '', '');

INSERT INTO tbckda (f_ckbm, f_ckmc, f_jb, f_mj) VALUES
('01', '总仓', 1, 0), ('0101', '食品库', 2, 1), ('0102', '日化库', 2, 1);

-- ---- goods -------------------------------------------------------------------------------------

INSERT INTO tbspda (f_spbm, f_spmc, f_sphh, f_spcd, f_ggxh, f_sl, f_xxsl, f_jldw, f_sccsbm, f_bzq, f_xsdj,
                    f_hyj, f_zhjj, f_zdsj, f_zgsj, f_zgkc, f_zdkc, f_jdrq, f_xskz, f_spfl, f_jb, f_mj,
                    f_phhs, f_zmqy, f_spbz) VALUES
('01', '食品', '', '', '', 0, 0, '', '', 0, 0, 0, 0, 0, 0, 0, 0, '', 0, '0', 1, 0, 0, 0, ''),
('010001', '红烧牛肉面', 'HS001', '杭州', '120g', 13, 13, '袋', '301', 180, 3.5, 3.3, 2.6, 3, 4, 500, 20, '${Q1}', 0, '0', 2, 1, 0, 0, '整箱24袋'),
('010002', '纯牛奶', 'NN250', '呼和浩特', '250ml', 13, 13, '盒', '301', 30, 2.8, 2.6, 2, 2.5, 3.5, 300, 24, '${Q1}', 0, '0', 2, 1, 1, 0, '冷藏'),
('010003', '红富士苹果', 'PG001', '烟台', '散装', 9, 9, '斤', '', 15, 6.8, 6.5, 4.5, 5, 9, 200, 10, '${Q1}', 0, '0', 2, 1, 0, 0, '生鲜'),
('010004', '曲奇饼干礼盒', 'QQ500', '上海', '500g', 13, 13, '盒', '301', 270, 39, 36, 26, 30, 45, 50, 5, '${Q1}', 0, '0', 2, 1, 0, 0, ''),
('02', '日化', '', '', '', 0, 0, '', '', 0, 0, 0, 0, 0, 0, 0, 0, '', 0, '1', 1, 0, 0, 0, ''),
('020001', '洗衣粉', 'XYF1000', '杭州', '1kg', 13, 13, '袋', '302', 730, 15.9, 15, 11, 13, 19, 200, 10, '${Q1}', 0, '1', 2, 1, 0, 0, ''),
('020002', '纯棉运动袜', 'WZ001', '诸暨', '均码', 13, 13, '双', '302', 0, 9.9, 9.5, 5.5, 8, 12, 300, 12, '${Q1}', 0, '1', 2, 1, 0, 1, ''),
('020003', '去屑洗发水', 'XFS400', '广州', '400ml', 13, 13, '瓶', '302', 1095, 29.9, 28, 20, 25, 35, 100, 6, '${Q1}', 0, '1', 2, 1, 0, 0, '');

INSERT INTO tbsptm (f_spbm, f_sptm, f_xh, f_jldw, f_dwbl, f_zmbm, f_ggxh, f_zjdw) VALUES
('010001', '6901234500011', 0, '袋', 1, '', '120g', 1),
('010001', '6901234500028', 1, '箱', 24, '', '24x120g', 0),
('010001', '6901234500035', 2, '提', 6, '', '6x120g', 0),
('010002', '6901234500042', 0, '盒', 1, '', '250ml', 1),
('010002', '6901234500059', 1, '箱', 12, '', '12x250ml', 0),
('010003', '', 0, '斤', 1, '', '', 1),
('010004', '6901234500066', 0, '盒', 1, '', '500g', 1),
('020001', '6901234500073', 0, '袋', 1, '', '1kg', 1),
('020001', '6901234500080', 1, '箱', 10, '', '10x1kg', 0),
('020002', '6901234500097', 0, '双', 1, '01', '白色', 1),
('020002', '6901234500103', 1, '双', 1, '02', '黑色', 0),
('020002', '6901234500110', 2, '双', 1, '03', '灰色', 0),
('020002', '6901234500127', 3, '打', 12, '', '12双', 0),
('020003', '6901234500134', 0, '瓶', 1, '', '400ml', 1);

INSERT INTO tbzmda (f_spbm, f_zmbm, f_zmmc, f_ggxh) VALUES
('020002', '01', '白色', '均码'), ('020002', '02', '黑色', '均码'), ('020002', '03', '灰色', '均码');

INSERT INTO tbSpyscm (f_spbm, f_zmbm, f_ysbm, f_cmbm, f_kzbz, f_jyztbm) VALUES
('020002', '01', 'W', 'F', 0, '0001'), ('020002', '02', 'B', 'F', 0, '0001'), ('020002', '03', 'G', 'F', 3, '0003');

INSERT INTO tbSpph (f_spbm, f_spph, f_scrq, f_kzbz, f_jyztbm) VALUES
('010002', 'B001', '${Q5}', 0, '0001'), ('010002', 'B002', '${Q20}', 0, '0001'), ('010002', 'B003', '${Q25}', 3, '0003');

INSERT INTO tbcmda (f_cmbm, f_cmmc) VALUES ('F', '均码'), ('S', '小码'), ('L', '大码');
INSERT INTO tbCmzcmdz (f_cmzbm, f_cmbm) VALUES ('WZ', 'F'), ('WZ', 'S'), ('WZ', 'L');
INSERT INTO tbysda (f_ysbm, f_ysmc) VALUES ('W', '白色'), ('B', '黑色'), ('G', '灰色');
INSERT INTO tbyszysdz (f_yszbm, f_ysbm) VALUES ('WZ', 'W'), ('WZ', 'B'), ('WZ', 'G');

INSERT INTO tbYyda (f_yybm, f_zjf, f_yymc) VALUES
('0001', 'ZLWT', '质量问题'), ('0002', 'BZPS', '包装破损'), ('0003', 'JQGQ', '临近过期'), ('9001', 'XTNB', '系统内部调整');

-- ---- mappings and controls -----------------------------------------------------------------------

INSERT INTO tbBmspdz (f_bmbm, f_spbm) VALUES
('0101', '01'), ('0101', '02'), ('0102', '01'), ('0102', '02'), ('010301', '01'), ('010302', '02'),
('02', '01'), ('02', '02');

INSERT INTO tbgysdz (f_gysbm, f_spbm, f_jyfs, f_zhjj, f_zghdjj, f_tgj, f_tgjqsrq, f_tgjjsrq) VALUES
('101', '010001', '0', 2.6, 2.8, 2.5, '${Q1}', '${YA}'),
('101', '010002', '0', 2, 2.2, 0, '', ''),
('101', '010003', '1', 4.5, 5, 0, '', ''),
('101', '010004', '0', 26, 28, 0, '', ''),
('102', '020001', '0', 11, 12, 0, '', ''),
('102', '020002', '2', 5.5, 6, 0, '', ''),
('102', '020003', '0', 20, 22, 0, '', ''),
('103', '010003', '0', 4.2, 4.8, 0, '', '');

INSERT INTO tbbmgysdz (f_bmbm, f_gysbm, f_spbm, f_tgj, f_tgjqsrq, f_tgjjsrq) VALUES
('0102', '101', '010001', 2.45, '${Q1}', '${YA}');

INSERT INTO tbkbsp (f_spbm) VALUES ('010004');
INSERT INTO tbyxjjsxda (f_spbm, f_Lx, f_Bmlx, f_Bmbm) VALUES ('010003', '1', 0, '');
INSERT INTO tbMdzdjsp (f_spbm) VALUES ('010004');

INSERT INTO tbspjyztda (f_jyztbm, f_jyztmc, f_yxxs, f_yxxsth, f_yxjh, f_yxjhth, f_yxps, f_yxzp, f_yxdp,
                        f_yxsfdp, f_yxzl, f_zykz, f_thtj) VALUES
('0000', '不在目录', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
('0001', '正常经营', 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0),
('0002', '禁止代配', 1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0),
('0003', '只许退货', 1, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1);

INSERT INTO tblsdkz (f_bmlx, f_bmbm, f_spbm, f_jyztbm) VALUES
(1, '01', '010001', '0001'), (1, '01', '010002', '0001'), (1, '01', '010003', '0001'),
(1, '01', '010004', '0001'), (1, '01', '020001', '0001'), (1, '01', '020002', '0001'),
(1, '01', '020003', '0002'), (0, 'MD', '010001', '0001'),
-- The distribution centre carries no fresh goods.
(1, '02', '010003', '0000');

-- The level-1 department's class carries the business rows of the whole chain.
INSERT INTO tbdjbmfldz (f_dzbm, f_bmflbm) VALUES ('01', 'MD'), ('0101', 'MD'), ('0102', 'MD');
INSERT INTO tbbmfldz (f_dzbm, f_dzlx, f_bmflbm) VALUES ('0101', '0', '01'), ('0102', '0', '01');
INSERT INTO tbmdphdz (f_bmbm, f_spbm, f_spph) VALUES ('0101', '010002', 'B001');
INSERT INTO tbgysphdz (f_gysbm, f_spbm, f_spph) VALUES ('101', '010002', 'B001'), ('101', '010002', 'B002');
INSERT INTO tbzyfgck (f_zybm, f_ckbm) VALUES ('01', '0101');

-- ---- further lists -------------------------------------------------------------------------------

INSERT INTO tbspfzfl (f_id, f_flbm, f_flmc, f_jb, f_mj) VALUES
(1, '01', '常温', 1, 0), (1, '0101', '方便食品', 2, 1), (1, '0102', '乳品', 2, 1);
INSERT INTO tbbmflda (f_bmflbm, f_bmflmc, f_jb, f_mj) VALUES
('01', '直营门店', 1, 0), ('0101', '社区门店', 2, 1), ('0102', '街边门店', 2, 1), ('02', '商场', 1, 1);
INSERT INTO tbdjbmflda (f_bmflbm, f_bmflmc, f_jb, f_mj) VALUES ('MD', '门店', 1, 1);
INSERT INTO tbsqda (f_sqbm, f_sqmc, f_jb, f_mj) VALUES
('01', '西湖商圈', 1, 0), ('0101', '文三路商圈', 2, 1), ('0102', '黄龙商圈', 2, 1);
INSERT INTO tbfxkhflda (f_khflbm, f_khflmc, f_jb, f_mj) VALUES ('01', '团购', 1, 1);
INSERT INTO tbpdqy (f_qybm, f_qymc, f_jb, f_mj) VALUES ('01', '前场', 1, 1);
INSERT INTO tbtdda (f_tdbm, f_tdmc) VALUES ('01', '端架');
INSERT INTO tbTdclxmda (f_clxmbm, f_clxmmc, f_tdbm, f_sfbz, f_xmzt, f_hsdwh, f_jb, f_mj) VALUES
('0101', '一号端架', '01', 200, '0', '001', 1, 1), ('0102', '二号端架', '01', 150, '1', '001', 1, 1);
-- The second display item is booked until a year from now.
INSERT INTO tbTdspzb (f_djh, f_hsdwh, f_Tdbm, f_jsrq, f_zt) VALUES ('0000000001', '001', '01', '${YA}', '1');
INSERT INTO tbTdspcb (f_djh, f_hsdwh, f_xmbm) VALUES ('0000000001', '001', '0102');
INSERT INTO tbdyclda (f_clbm, f_clmc, f_cxbm) VALUES ('01', '冷藏车', 'C01');

-- ---- operators, rights, templates --------------------------------------------------------------

INSERT INTO tbzyda (f_zybm, f_zymc) VALUES ('0001', '张三'), ('0002', '李四');
INSERT INTO tbzyqx (f_zybm, f_qxbm) VALUES ('0001', '9001');
INSERT INTO tbzybm (f_zybm, f_bmbm) VALUES
('0001', '0101'), ('0001', '0102'), ('0001', '010301'), ('0001', '010302'), ('0002', '0101');

-- A placeholder until the bill layout is designed.
INSERT INTO tbReportTemplate (f_bbbt, f_xh, f_reportname, f_reportinfo) VALUES
('代配单', 1, '代配单', 'B4FAC5E4B5A5B4F2D3A1C4A3B0E5A3A8B4FDC9E8BCC6A3A9#');

-- ---- orders --------------------------------------------------------------------------------------

INSERT INTO tbddzb (f_djh, f_dhbm, f_ddlx, f_chbm, f_rhbm, f_dhrq, f_yxrq, f_ddzt, f_zdrbm, f_zdrmc, f_zbdhbz) VALUES
('0000000001', '0101', '1', '101', '0101', '${D1}', '${YA}', '1', '0001', '张三', '中山路店补货'),
('0000000002', '0102', '1', '102', '0102', '${Q15}', '${YA}', '1', '0001', '张三', '已全部到货');

INSERT INTO tbddcb (f_djh, f_dnxh, f_spbm, f_jldwlx, f_jldw, f_dwbl, f_dhsl, f_lxsl, f_dhdj, f_dhje, f_dhhsje,
                    f_lsdj, f_lsje, f_sl, f_dhbz, f_zpbz, f_spph, f_scrq, f_zmbm) VALUES
('0000000001', 0, '010001', 1, '箱', 24, 48, 0, 2.6, 124.8, 141.02, 3.5, 168, 13, '', '0', '', '', ''),
('0000000001', 1, '010002', 0, '盒', 1, 36, 12, 2, 72, 81.36, 2.8, 100.8, 13, '', '0', 'B002', '${Q20}', ''),
('0000000001', 2, '010001', 0, '袋', 1, 6, 0, 0, 0, 0, 3.5, 21, 13, '赠品', '1', '', '', ''),
('0000000002', 0, '020001', 0, '袋', 1, 20, 20, 11, 220, 248.6, 15.9, 318, 13, '', '0', '', '', '');

-- ---- stock -------------------------------------------------------------------------------------

INSERT INTO tb${PP}_ckslyhj (f_ckbm, f_spbm, f_qcsl, f_jhsl, f_xssl) VALUES
('0101', '010001', 200, 24, 60), ('0101', '010002', 96, 12, 40), ('0102', '020001', 40, 0, 8);
INSERT INTO tb${P}_ckslyhj (f_ckbm, f_spbm, f_qcsl, f_jhsl, f_xssl) VALUES
('0101', '010001', 164, 66, 30), ('0101', '010002', 68, 24, 20), ('0101', '010004', 12, 0, 2),
('0102', '020001', 32, 8, 5), ('0102', '020002', 48, 6, 10), ('0102', '020003', 20, 0, 3);

INSERT INTO tb${PP}_Fzyhj (f_bmbm, f_spbm, f_spph, f_scrq, f_qcsl, f_jhsl, f_xssl) VALUES
('0101', '010002', 'B001', '${Q5}', 0, 12, 4);
INSERT INTO tb${P}_Fzyhj (f_bmbm, f_spbm, f_spph, f_scrq, f_qcsl, f_jhsl, f_xssl) VALUES
('0101', '010002', 'B001', '${Q5}', 8, 24, 10), ('0101', '010002', 'B002', '${Q20}', 24, 0, 6),
('0101', '010002', 'B003', '${Q25}', 12, 0, 0), ('0102', '010002', 'B002', '${Q20}', 18, 0, 2);
INSERT INTO tb${P}_ckslfzyhj (f_ckbm, f_bmbm, f_spbm, f_spph, f_qcsl, f_jhsl, f_xssl) VALUES
('0101', '0101', '010002', 'B001', 8, 24, 10), ('0101', '0101', '010002', 'B002', 24, 0, 6);

-- ---- bills ---------------------------------------------------------------------------------------

INSERT INTO tb${PP}_spgjzb (f_djh, f_bmbm, f_gjlx, f_bmmc, f_zdrq, f_rzrq, f_zdrbm, f_zdrmc, f_yhdh, f_gysbm,
                            f_gyszjf, f_gysmc, f_nbgysbm) VALUES
('0000000001', '0101', '5', '中山路店', '${Q10}', '${Q10}', '0001', '张三', 'YH${PP}01', '101', 'HLSP', '华联食品有限公司', '199'),
('0000000002', '010301', '5', '湖滨食品柜', '${Q20}', '${Q20}', '0002', '李四', 'YH${PP}02', '103', 'XXNC', '新鲜农产品合作社', '199');

INSERT INTO tb${PP}_spgjcb (f_djh, f_bmbm, f_gjlx, f_dnxh, f_spbm, f_sphh, f_spmc, f_sptm, f_spcd, f_ggxh, f_bzjldw,
                            f_bzq, f_zhjj, f_jldwlx, f_jldw, f_dwbl, f_gjsl, f_gjdj, f_gjje, f_gjsj, f_sl, f_lsdj,
                            f_lsje, f_dqrq, f_jxcj, f_zpbz, f_spfl, f_phhs, f_zmqy, f_spph, f_scrq, f_zmbm, f_zmmc) VALUES
('0000000001', '0101', '5', 0, '010001', 'HS001', '红烧牛肉面', '6901234500028', '杭州', '120g', '袋', 180, 2.6, 1, '箱', 24, 24, 2.6, 62.4, 8.11, 13, 3.5, 84, '', 21.6, '0', '0', 0, 0, '', '', '', ''),
('0000000001', '0101', '5', 1, '010002', 'NN250', '纯牛奶', '6901234500042', '呼和浩特', '250ml', '盒', 30, 2, 0, '盒', 1, 12, 2, 24, 3.12, 13, 2.8, 33.6, '', 9.6, '0', '0', 1, 0, 'B001', '${Q5}', '', ''),
('0000000002', '010301', '5', 0, '010003', 'PG001', '红富士苹果', '', '烟台', '散装', '斤', 15, 4.2, 0, '斤', 1, 50, 4.2, 210, 18.9, 9, 6.8, 340, '', 130, '0', '0', 0, 0, '', '', '', '');

INSERT INTO tb${P}_spgjzb (f_djh, f_bmbm, f_gjlx, f_bmmc, f_zdrq, f_rzrq, f_zdrbm, f_zdrmc, f_yhdh, f_gysbm,
                           f_gyszjf, f_gysmc, f_nbgysbm) VALUES
('0000000001', '0101', '5', '中山路店', '${D1}', '${D1}', '0001', '张三', 'YH${P}01', '101', 'HLSP', '华联食品有限公司', '199'),
('0000000002', '0102', '5', '解放路店', '${D2}', '${D2}', '0002', '李四', 'YH${P}02', '102', 'DFRH', '东方日化有限公司', '199'),
('0000000003', '0101', '5', '中山路店', '${D3}', '${D3}', '0001', '张三', 'YH${P}03', '101', 'HLSP', '华联食品有限公司', '199'),
-- A purchase acceptance (type 3), whose waybill number the entry form must not take again.
('0000000001', '0101', '3', '中山路店', '${D2}', '${D2}', '0001', '张三', 'YH${P}09', '101', 'HLSP', '华联食品有限公司', '199');

INSERT INTO tb${P}_spgjcb (f_djh, f_bmbm, f_gjlx, f_dnxh, f_spbm, f_sphh, f_spmc, f_sptm, f_spcd, f_ggxh, f_bzjldw,
                           f_bzq, f_zhjj, f_jldwlx, f_jldw, f_dwbl, f_gjsl, f_gjdj, f_gjje, f_gjsj, f_sl, f_lsdj,
                           f_lsje, f_dqrq, f_thyybm, f_yyzjf, f_yynl, f_ysbz, f_jxcj, f_zpbz, f_spfl, f_phhs,
                           f_zmqy, f_spph, f_scrq, f_zmbm, f_zmmc) VALUES
('0000000001', '0101', '5', 0, '010001', 'HS001', '红烧牛肉面', '6901234500028', '杭州', '120g', '袋', 180, 2.5, 1, '箱', 24, 48, 2.6, 124.8, 16.22, 13, 3.5, 168, '', '', '', '', '', 43.2, '0', '0', 0, 0, '', '', '', ''),
('0000000001', '0101', '5', 1, '010002', 'NN250', '纯牛奶', '6901234500042', '呼和浩特', '250ml', '盒', 30, 0, 0, '盒', 1, 24, 2, 48, 6.24, 13, 2.8, 67.2, '', '', '', '', '', 19.2, '0', '0', 1, 0, 'B001', '${Q5}', '', ''),
('0000000001', '0101', '5', 2, '010001', 'HS001', '红烧牛肉面', '6901234500011', '杭州', '120g', '袋', 180, 0, 0, '袋', 1, 6, 0, 0, 0, 13, 3.5, 21, '', '', '', '', '随货赠品', 21, '1', '0', 0, 0, '', '', '', ''),
('0000000002', '0102', '5', 0, '020001', 'XYF1000', '洗衣粉', '6901234500080', '杭州', '1kg', '袋', 730, 0, 1, '箱', 10, 20, 11, 220, 28.6, 13, 15.9, 318, '', '', '', '', '', 98, '0', '1', 0, 0, '', '', '', ''),
('0000000002', '0102', '5', 1, '020002', 'WZ001', '纯棉运动袜', '6901234500097', '诸暨', '均码', '双', 0, 0, 0, '双', 1, 6, 5.5, 33, 4.29, 13, 9.9, 59.4, '', '', '', '', '', 26.4, '0', '1', 0, 1, '', '', '01', '白色'),
('0000000002', '0102', '5', 2, '020001', 'XYF1000', '洗衣粉', '6901234500073', '杭州', '1kg', '袋', 730, 0, 0, '袋', 1, -2, 11, -22, -2.86, 13, 15.9, -31.8, '', '0001', 'ZLWT', '质量问题', '破袋退回', -9.8, '0', '1', 0, 0, '', '', '', ''),
('0000000003', '0101', '5', 0, '010001', 'HS001', '红烧牛肉面', '6901234500011', '杭州', '120g', '袋', 180, 0, 0, '袋', 1, 12, 2.6, 31.2, 4.06, 13, 3.5, 42, '', '', '', '', '', 10.8, '0', '0', 0, 0, '', '', '', '');

INSERT INTO tbDjxh (f_ny, f_gjlx, f_xh) VALUES ('${PP}', '5', 2), ('${P}', '5', 3);

-- ---- auxiliary accounting: control flags of batches and sub-codes --------------------------------
-- With the flags 0 and 3 above, every answer of the control-flag check is reachable: 5 passes, 4
-- takes returns only, 1, 2 and 6 are not for substitute distribution.

INSERT INTO tbSpph (f_spbm, f_spph, f_scrq, f_kzbz, f_jyztbm) VALUES
('010002', 'B004', '${Q10}', 4, '0001'), ('010002', 'B005', '${Q12}', 5, '0001'),
('010002', 'B006', '${Q14}', 1, '0001'), ('010002', 'B007', '${Q16}', 6, '0001');

-- A goods tracked by batch and by sub-code at once.
INSERT INTO tbspda (f_spbm, f_spmc, f_sphh, f_spcd, f_ggxh, f_sl, f_xxsl, f_jldw, f_sccsbm, f_bzq, f_xsdj,
                    f_hyj, f_zhjj, f_zdsj, f_zgsj, f_zgkc, f_zdkc, f_jdrq, f_xskz, f_spfl, f_jb, f_mj,
                    f_phhs, f_zmqy, f_spbz) VALUES
('020004', '纯棉T恤', 'TX001', '诸暨', '均码', 13, 13, '件', '302', 0, 39, 37, 20, 30, 45, 100, 5, '${Q1}', 0, '1', 2, 1, 1, 1, '');
INSERT INTO tbsptm (f_spbm, f_sptm, f_xh, f_jldw, f_dwbl, f_zmbm, f_ggxh, f_zjdw) VALUES
('020004', '6902234500016', 0, '件', 1, '11', '白色', 1), ('020004', '6902234500023', 1, '件', 1, '12', '黑色', 0),
('020004', '6902234500030', 2, '件', 1, '13', '灰色', 0);
INSERT INTO tbzmda (f_spbm, f_zmbm, f_zmmc, f_ggxh) VALUES
('020004', '11', '白色', '均码'), ('020004', '12', '黑色', '均码'), ('020004', '13', '灰色', '均码');
INSERT INTO tbSpyscm (f_spbm, f_zmbm, f_ysbm, f_cmbm, f_kzbz, f_jyztbm) VALUES
('020004', '11', 'W', 'F', 5, '0001'), ('020004', '12', 'B', 'F', 2, '0001'), ('020004', '13', 'G', 'F', 4, '0001');
INSERT INTO tbSpph (f_spbm, f_spph, f_scrq, f_kzbz, f_jyztbm) VALUES
('020004', 'T01', '${Q3}', 0, '0001'), ('020004', 'T02', '${Q8}', 4, '0001');
INSERT INTO tbgysdz (f_gysbm, f_spbm, f_jyfs, f_zhjj, f_zghdjj, f_tgj, f_tgjqsrq, f_tgjjsrq) VALUES
('102', '020004', '0', 20, 22, 0, '', '');
INSERT INTO tblsdkz (f_bmlx, f_bmbm, f_spbm, f_jyztbm) VALUES (1, '01', '020004', '0001');
