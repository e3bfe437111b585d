-- The district report's own file in the work folder (TavrinDistrict.db):
-- filled from the district database before each run of district.rpt.
CREATE TABLE IF NOT EXISTS DistrictReport (
    TTT INTEGER,
    code TEXT,
    name TEXT,
    students INTEGER,
    days INTEGER,
    absence INTEGER,
    ratio TEXT,
    b1 INTEGER,
    b2 INTEGER,
    b3 INTEGER,
    b4 INTEGER,
    b5 INTEGER,
    chronic INTEGER,
    chronic_share TEXT,
    unexcused INTEGER,
    per_student TEXT,
    ord INTEGER
);
CREATE TABLE IF NOT EXISTS DistrictHeader (
    year TEXT,
    source TEXT,
    schools INTEGER,
    students INTEGER
);
