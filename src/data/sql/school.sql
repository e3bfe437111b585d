-- School database of the school administration system: the tables and fields
-- this program reads and writes.
CREATE TABLE st_student (
    numberh TEXT,
    name1 TEXT,
    name2 TEXT,
    name3 TEXT,
    name4 TEXT,
    alsaf INTEGER,
    alfasel INTEGER,
    all1 INTEGER,
    mwazab_1 TEXT
);
CREATE INDEX st_student_numberh ON st_student (numberh);
CREATE INDEX st_student_class ON st_student (alsaf, alfasel);

CREATE TABLE st_sofoof (
    alsaf INTEGER,
    safname TEXT
);

CREATE TABLE st_fosool (
    alsaf INTEGER,
    mosalsalf INTEGER,
    faslname TEXT
);

CREATE TABLE sch_start1 (
    aamderasi TEXT,
    manager TEXT,
    edarah1 TEXT
);

CREATE TABLE sch_school1 (
    schoolname TEXT
);

CREATE TABLE st_tavrin (
    numberh TEXT,
    mosalsal INTEGER,
    othr TEXT,
    term INTEGER,
    absent_dissent INTEGER,
    remark TEXT,
    date1_d INTEGER,
    date1_m INTEGER,
    date1_y INTEGER
);
CREATE INDEX st_tavrin_numberh ON st_tavrin (numberh);

CREATE TABLE st_takhir (
    numberh TEXT,
    mosalsal INTEGER,
    is_accept INTEGER,
    term INTEGER,
    alsabab TEXT,
    late_reson INTEGER,
    date1_d INTEGER,
    date1_m INTEGER,
    date1_y INTEGER
);
CREATE INDEX st_takhir_numberh ON st_takhir (numberh);
