-- The program's own database (TavrinProgram.db in the work folder): what
-- belongs to the program and must outlast every rebuild of the working
-- database. Every row is keyed by the registry code of its school.
-- This file is the schema's first version; later versions are upgrade steps
-- of their own (see ProgramStore.cpp).

-- Per-school settings: notice levels, the start of term 2 and the like.
CREATE TABLE Settings (
    school TEXT NOT NULL,
    key TEXT NOT NULL,
    value TEXT,
    PRIMARY KEY (school, key)
);

-- Every notice issued to a guardian. Dates are Hijri (Umm al-Qura) as one
-- number, year * 10000 + month * 100 + day. The student's name, grade and
-- section are kept as they were on the letter, so the register still reads
-- after the student has left the school.
CREATE TABLE NoticeRegister (
    id INTEGER PRIMARY KEY,
    school TEXT NOT NULL,
    school_year TEXT,
    term INTEGER NOT NULL,
    numberh TEXT NOT NULL,
    full_name TEXT,
    grade TEXT,
    section TEXT,
    -- 1 first notice, 2 second notice, 3 written pledge, 4 consecutive days
    level INTEGER NOT NULL,
    issued INTEGER NOT NULL,
    issued_at TEXT NOT NULL,
    unexcused INTEGER,
    run_days INTEGER,
    run_from INTEGER,
    run_to INTEGER,
    destination TEXT
);

CREATE INDEX NoticeRegister_student ON NoticeRegister (school, numberh, term);
