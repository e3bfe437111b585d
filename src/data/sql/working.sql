-- Working database: copies of the school's data taken at entry, the
-- per-student totals, the study days and the report tables.

-- Reference copies, refilled at every entry.
CREATE TABLE st_sofoof (
    alsaf INTEGER,
    safname TEXT
);

CREATE TABLE st_fosool (
    alsaf INTEGER,
    mosalsalf INTEGER,
    faslname TEXT
);

CREATE TABLE mudeer (
    aamd TEXT,
    muder TEXT,
    idarh TEXT,
    mdrsh TEXT
);

CREATE TABLE ALL_Name (
    numberh TEXT,
    Full_Name TEXT,
    alsaf INTEGER,
    alfasel INTEGER
);

CREATE TABLE St_Name (
    numberh TEXT,
    Full_Name TEXT,
    alsaf INTEGER,
    alfasel INTEGER
);

-- Per-student totals of absence (Full_Tabel) and lateness (Full_Tkeer).
CREATE TABLE Full_Tabel (
    numberh TEXT,
    Full_Name TEXT,
    alsaf TEXT,
    alfasel TEXT,
    f1a INTEGER,
    f1b INTEGER,
    f2a INTEGER,
    f2b INTEGER,
    ma INTEGER,
    Mb INTEGER,
    MMM INTEGER,
    MF1 INTEGER,
    MF2 INTEGER
);

CREATE TABLE Full_Tkeer (
    numberh TEXT,
    Full_Name TEXT,
    alsaf TEXT,
    alfasel TEXT,
    f1a INTEGER,
    f1b INTEGER,
    f2a INTEGER,
    f2b INTEGER,
    ma INTEGER,
    Mb INTEGER,
    MMM INTEGER,
    MF1 INTEGER,
    MF2 INTEGER
);

-- Dated copies of every absence and lateness record.
CREATE TABLE Ghyab (
    numberh TEXT,
    mosalsal INTEGER,
    date1_d INTEGER,
    date1_m INTEGER,
    date1_y INTEGER,
    othr TEXT,
    term INTEGER
);
CREATE INDEX Ghyab_numberh ON Ghyab (numberh, date1_m);

CREATE TABLE Takhir (
    numberh TEXT,
    mosalsal INTEGER,
    date1_d INTEGER,
    date1_m INTEGER,
    date1_y INTEGER,
    is_accept INTEGER,
    term INTEGER
);
CREATE INDEX Takhir_numberh ON Takhir (numberh, date1_m);

-- Study days of the two terms, kept by the user.
CREATE TABLE Ayam (
    f1 INTEGER,
    f2 INTEGER,
    All_F INTEGER
);

-- Report tables, filled just before each report.
CREATE TABLE Report1 (
    TTT INTEGER,
    Full_Name TEXT,
    alsaf TEXT,
    alfasel TEXT,
    f1a INTEGER,
    f1b INTEGER,
    f2a INTEGER,
    f2b INTEGER,
    ma INTEGER,
    Mb INTEGER,
    MMM INTEGER,
    MF1 INTEGER,
    MF2 INTEGER,
    Nsbah REAL
);

CREATE TABLE anwan (
    AMM TEXT
);

-- The study days a ratio report was computed from, printed under its title.
CREATE TABLE ReportDays (
    f1 INTEGER,
    f2 INTEGER,
    All_F INTEGER
);

-- d1..d31 hold the day of each record of the month; dmore counts the records
-- of a student beyond the last day field, so the sheet can say so.
CREATE TABLE GhyabSHR (
    TTT INTEGER,
    Full_Name TEXT,
    Athr INTEGER,
    Bdon INTEGER,
    d1 INTEGER,
    d2 INTEGER,
    d3 INTEGER,
    d4 INTEGER,
    d5 INTEGER,
    d6 INTEGER,
    d7 INTEGER,
    d8 INTEGER,
    d9 INTEGER,
    d10 INTEGER,
    d11 INTEGER,
    d12 INTEGER,
    d13 INTEGER,
    d14 INTEGER,
    d15 INTEGER,
    d16 INTEGER,
    d17 INTEGER,
    d18 INTEGER,
    d19 INTEGER,
    d20 INTEGER,
    d21 INTEGER,
    d22 INTEGER,
    d23 INTEGER,
    d24 INTEGER,
    d25 INTEGER,
    d26 INTEGER,
    d27 INTEGER,
    d28 INTEGER,
    d29 INTEGER,
    d30 INTEGER,
    d31 INTEGER,
    dmore INTEGER
);

CREATE TABLE GhyabSnh (
    FullName TEXT,
    ga1 INTEGER,
    ga2 INTEGER,
    ga3 INTEGER,
    ga4 INTEGER,
    gb1 INTEGER,
    gb2 INTEGER,
    gb3 INTEGER,
    gb4 INTEGER,
    ta1 INTEGER,
    ta2 INTEGER,
    ta3 INTEGER,
    ta4 INTEGER,
    tb1 INTEGER,
    tb2 INTEGER,
    tb3 INTEGER,
    tb4 INTEGER,
    mga INTEGER,
    mgb INTEGER,
    mta INTEGER,
    mtb INTEGER
);

CREATE TABLE shhoor (
    shr1 TEXT,
    shr2 TEXT,
    shr3 TEXT,
    shr4 TEXT
);

-- Students with absence records, with their grade and section names.
CREATE VIEW sqr1 AS
SELECT s.numberh AS numberh, s.Full_Name AS Full_Name, s.alsaf AS alsaf,
       s.alfasel AS alfasel, g.safname AS safname, f.faslname AS faslname
FROM St_Name s
JOIN st_sofoof g ON g.alsaf = s.alsaf
JOIN st_fosool f ON f.alsaf = s.alsaf AND f.mosalsalf = s.alfasel
ORDER BY s.rowid, g.rowid, f.rowid;

-- Every enrolled student, with grade and section names; sheet order.
CREATE VIEW sqr2 AS
SELECT a.numberh AS numberh, a.Full_Name AS Full_Name, a.alsaf AS alsaf,
       a.alfasel AS alfasel, g.safname AS safname, f.faslname AS faslname
FROM ALL_Name a
JOIN st_sofoof g ON g.alsaf = a.alsaf
JOIN st_fosool f ON f.alsaf = a.alsaf AND f.mosalsalf = a.alfasel
ORDER BY a.rowid, g.rowid, f.rowid;

-- Sections with their grade names.
CREATE VIEW Fosool AS
SELECT f.alsaf AS alsaf, f.mosalsalf AS mosalsalf, f.faslname AS faslname,
       g.safname AS safname
FROM st_fosool f
JOIN st_sofoof g ON g.alsaf = f.alsaf
ORDER BY f.rowid, g.rowid;

-- The student card, the warning list and its conditions, as the follow-up
-- windows print them. Added after the first working databases were made, so
-- they are also created where missing (Database::addMissingTables).
CREATE TABLE IF NOT EXISTS Bitaqa (
    numberh TEXT, Full_Name TEXT, safname TEXT, faslname TEXT,
    ga1 INTEGER, gb1 INTEGER, g1 INTEGER, ga2 INTEGER, gb2 INTEGER, g2 INTEGER,
    ga INTEGER, gb INTEGER, g INTEGER,
    ta1 INTEGER, tb1 INTEGER, t1 INTEGER, ta2 INTEGER, tb2 INTEGER, t2 INTEGER,
    ta INTEGER, tb INTEGER, t INTEGER,
    f1 INTEGER, f2 INTEGER, All_F INTEGER, n1 TEXT, n2 TEXT, n TEXT, daysNote TEXT
);

CREATE TABLE IF NOT EXISTS BitaqaSjl (
    TTT INTEGER, naw INTEGER, nawText TEXT, tarikh TEXT, term INTEGER,
    hala TEXT, sabab TEXT, mlahza TEXT
);

CREATE TABLE IF NOT EXISTS Endhar (
    TTT INTEGER, numberh TEXT, Full_Name TEXT, safname TEXT, faslname TEXT,
    b1 INTEGER, b2 INTEGER, mutasil INTEGER, mn TEXT, ila TEXT, sabab TEXT
);

CREATE TABLE IF NOT EXISTS EndharShart (
    hadd INTEGER, mutasil INTEGER, nitaq TEXT
);
