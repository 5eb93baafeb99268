-- Code lookups ask for a code's first characters with LIKE, which matches without regard to case
-- and so uses only an index that sorts without regard to case.
CREATE INDEX IF NOT EXISTS ix_tbspda_spbm ON tbspda (f_spbm COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS ix_tbbmda_bmbm ON tbbmda (f_bmbm COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS ix_tbcsda_csbm ON tbcsda (f_csbm COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS ix_tbsptm_sptm ON tbsptm (f_sptm COLLATE NOCASE);
