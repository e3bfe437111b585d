-- Working database: copies of the school's data taken at entry, the
-- per-student totals, the study days and the report tables.
--
-- This script is the schema's first version: it makes a new file, and it
-- completes a file made before the schema had a version (user_version 0),
-- which is why every statement is "IF NOT EXISTS". A later change of the
-- schema goes into a step of its own (data::workingSchemaSteps), run once on
-- every older file when it is opened.

-- Tables whose form changed before the schema had a version (the card's note
-- on missing days, the build source's row keys). They hold nothing between
-- two uses, so a file made before then gets them anew; a new file has none.
DROP TABLE IF EXISTS Bitaqa;
DROP TABLE IF EXISTS BuildSource;

-- Reference copies, refilled at every entry.
CREATE TABLE IF NOT EXISTS st_sofoof (
    alsaf INTEGER,
    safname TEXT
);

CREATE TABLE IF NOT EXISTS st_fosool (
    alsaf INTEGER,
    mosalsalf INTEGER,
    faslname TEXT
);

CREATE TABLE IF NOT EXISTS mudeer (
    aamd TEXT,
    muder TEXT,
    idarh TEXT,
    mdrsh TEXT
);

CREATE TABLE IF NOT EXISTS ALL_Name (
    numberh TEXT,
    Full_Name TEXT,
    alsaf INTEGER,
    alfasel INTEGER
);

CREATE TABLE IF NOT EXISTS St_Name (
    numberh TEXT,
    Full_Name TEXT,
    alsaf INTEGER,
    alfasel INTEGER
);

-- Per-student totals of absence (Full_Tabel) and lateness (Full_Tkeer).
CREATE TABLE IF NOT EXISTS Full_Tabel (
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

CREATE TABLE IF NOT EXISTS Full_Tkeer (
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
CREATE TABLE IF NOT EXISTS Ghyab (
    numberh TEXT,
    mosalsal INTEGER,
    date1_d INTEGER,
    date1_m INTEGER,
    date1_y INTEGER,
    othr TEXT,
    term INTEGER
);
CREATE INDEX IF NOT EXISTS Ghyab_numberh ON Ghyab (numberh, date1_m);

CREATE TABLE IF NOT EXISTS Takhir (
    numberh TEXT,
    mosalsal INTEGER,
    date1_d INTEGER,
    date1_m INTEGER,
    date1_y INTEGER,
    is_accept INTEGER,
    term INTEGER
);
CREATE INDEX IF NOT EXISTS Takhir_numberh ON Takhir (numberh, date1_m);

-- Study days of the two terms, kept by the user.
CREATE TABLE IF NOT EXISTS Ayam (
    f1 INTEGER,
    f2 INTEGER,
    All_F INTEGER
);

-- Report tables, filled just before each report.
CREATE TABLE IF NOT EXISTS Report1 (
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

CREATE TABLE IF NOT EXISTS anwan (
    AMM TEXT
);

-- The study days a ratio report was computed from, printed under its title.
CREATE TABLE IF NOT EXISTS ReportDays (
    f1 INTEGER,
    f2 INTEGER,
    All_F INTEGER
);

-- d1..d31 hold the day of each record of the month; dmore counts the records
-- of a student beyond the last day field, so the sheet can say so.
CREATE TABLE IF NOT EXISTS GhyabSHR (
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

CREATE TABLE IF NOT EXISTS GhyabSnh (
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

CREATE TABLE IF NOT EXISTS shhoor (
    shr1 TEXT,
    shr2 TEXT,
    shr3 TEXT,
    shr4 TEXT
);

-- Students with absence records, with their grade and section names.
CREATE VIEW IF NOT EXISTS sqr1 AS
SELECT s.numberh AS numberh, s.Full_Name AS Full_Name, s.alsaf AS alsaf,
       s.alfasel AS alfasel, g.safname AS safname, f.faslname AS faslname
FROM St_Name s
JOIN st_sofoof g ON g.alsaf = s.alsaf
JOIN st_fosool f ON f.alsaf = s.alsaf AND f.mosalsalf = s.alfasel
ORDER BY s.rowid, g.rowid, f.rowid;

-- Every enrolled student, with grade and section names; sheet order.
CREATE VIEW IF NOT EXISTS sqr2 AS
SELECT a.numberh AS numberh, a.Full_Name AS Full_Name, a.alsaf AS alsaf,
       a.alfasel AS alfasel, g.safname AS safname, f.faslname AS faslname
FROM ALL_Name a
JOIN st_sofoof g ON g.alsaf = a.alsaf
JOIN st_fosool f ON f.alsaf = a.alsaf AND f.mosalsalf = a.alfasel
ORDER BY a.rowid, g.rowid, f.rowid;

-- Sections with their grade names.
CREATE VIEW IF NOT EXISTS Fosool AS
SELECT f.alsaf AS alsaf, f.mosalsalf AS mosalsalf, f.faslname AS faslname,
       g.safname AS safname
FROM st_fosool f
JOIN st_sofoof g ON g.alsaf = f.alsaf
ORDER BY f.rowid, g.rowid;

-- The student card, the warning list and its conditions, as the follow-up
-- windows print them.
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

-- The notices due and the register of notices sent, as the notices window
-- prints them.
CREATE TABLE IF NOT EXISTS Notices (
    TTT INTEGER, numberh TEXT, Full_Name TEXT, safname TEXT, faslname TEXT,
    level INTEGER, level_title TEXT, term INTEGER, term_name TEXT,
    unexcused INTEGER, unexcused_text TEXT, excused INTEGER, absences INTEGER,
    absences_text TEXT, run_days INTEGER, run_text TEXT, run_from TEXT,
    run_to TEXT, dates TEXT
);

CREATE TABLE IF NOT EXISTS NoticeReg (
    TTT INTEGER, numberh TEXT, Full_Name TEXT, safname TEXT, faslname TEXT,
    level_title TEXT, issued TEXT, unexcused INTEGER, run TEXT, destination TEXT
);

-- What the file was last built from (one row): the school file's identity,
-- so that a refresh knows whether the school changed since, and whether the
-- build kept the row keys a refresh of some students needs.
CREATE TABLE IF NOT EXISTS BuildSource (
    school_path TEXT, change_counter INTEGER, file_size INTEGER,
    modified_ms INTEGER, built_at TEXT, row_keys INTEGER
);

-- The version this script makes, so that every way of making a file from it
-- gives a current one.
PRAGMA user_version = 1;
