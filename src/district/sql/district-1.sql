-- The district database, schema version 1.
--
-- Applied once by "tavrin district init" as the database's owner, in one
-- transaction. Every table is keyed by the school's code first, so the same
-- schema can be spread over several servers by that code (docs/district.md).
--
-- Roles: each school logs in with a role of its own that is a member of
-- tavrin_school and is listed in tavrin.school_login with its school's code;
-- row-level security lets it read, insert, replace and delete only its own
-- school's rows. Members of tavrin_district read every school's rows and
-- write none. The owner of the tables is not held by the policies.

CREATE SCHEMA tavrin;

-- Roles belong to the whole server: a second district database on it shares them.
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'tavrin_school') THEN
        CREATE ROLE tavrin_school NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'tavrin_district') THEN
        CREATE ROLE tavrin_district NOLOGIN;
    END IF;
END
$$;

-- The one row the program reads before anything else; a version it does
-- not know is refused.
CREATE TABLE tavrin.schema_version (
    version integer NOT NULL
);
INSERT INTO tavrin.schema_version (version) VALUES (1);

-- Which school each login role publishes for.
CREATE TABLE tavrin.school_login (
    login name PRIMARY KEY,
    school_code text NOT NULL
);

-- One row per school and school year: what was published and when.
CREATE TABLE tavrin.school_year (
    school_code text NOT NULL,
    school_year text NOT NULL,
    school_name text,
    study_days_1 integer NOT NULL CHECK (study_days_1 BETWEEN 0 AND 999),
    study_days_2 integer NOT NULL CHECK (study_days_2 BETWEEN 0 AND 999),
    names_included boolean NOT NULL,
    published_at timestamptz NOT NULL DEFAULT now(),
    published_by name NOT NULL DEFAULT current_user,
    PRIMARY KEY (school_code, school_year)
);

-- The school's students with their totals, counted from the records below
-- when they are published, so that a district report reads a row per
-- student rather than a row per record.
CREATE TABLE tavrin.student (
    school_code text NOT NULL,
    school_year text NOT NULL,
    student_number text NOT NULL,
    grade_code integer,
    grade_name text,
    section_code integer,
    section_name text,
    enrolled boolean NOT NULL,
    student_name text, -- only when the school allows names to be sent
    absence_days integer NOT NULL,
    absence_excused integer NOT NULL,
    absence_unexcused integer NOT NULL,
    lateness_count integer NOT NULL,
    PRIMARY KEY (school_code, school_year, student_number),
    FOREIGN KEY (school_code, school_year) REFERENCES tavrin.school_year
);

-- Each absence ('A') and lateness ('L') record: the term, the Hijri date as
-- the school keeps it (null when recorded without one), excused or not (null
-- when the kind code is neither) and the reason's code, never its text.
CREATE TABLE tavrin.record (
    school_code text NOT NULL,
    school_year text NOT NULL,
    student_number text NOT NULL,
    kind char(1) NOT NULL CHECK (kind IN ('A', 'L')),
    term smallint,
    record_day smallint,
    record_month smallint,
    record_year smallint,
    excused boolean,
    reason_code integer,
    FOREIGN KEY (school_code, school_year, student_number) REFERENCES tavrin.student
);
CREATE INDEX record_student ON tavrin.record (school_code, school_year, student_number);

-- Row-level security: a school's role sees and writes its own code only.
-- The code is read once per statement (the sub-select), not once per row.
ALTER TABLE tavrin.school_login ENABLE ROW LEVEL SECURITY;
CREATE POLICY own_login ON tavrin.school_login FOR SELECT TO tavrin_school
    USING (login = current_user);

ALTER TABLE tavrin.school_year ENABLE ROW LEVEL SECURITY;
CREATE POLICY own_school ON tavrin.school_year TO tavrin_school
    USING (school_code = (SELECT l.school_code FROM tavrin.school_login l WHERE l.login = current_user))
    WITH CHECK (school_code = (SELECT l.school_code FROM tavrin.school_login l WHERE l.login = current_user));
CREATE POLICY whole_district ON tavrin.school_year FOR SELECT TO tavrin_district USING (true);

ALTER TABLE tavrin.student ENABLE ROW LEVEL SECURITY;
CREATE POLICY own_school ON tavrin.student TO tavrin_school
    USING (school_code = (SELECT l.school_code FROM tavrin.school_login l WHERE l.login = current_user))
    WITH CHECK (school_code = (SELECT l.school_code FROM tavrin.school_login l WHERE l.login = current_user));
CREATE POLICY whole_district ON tavrin.student FOR SELECT TO tavrin_district USING (true);

ALTER TABLE tavrin.record ENABLE ROW LEVEL SECURITY;
CREATE POLICY own_school ON tavrin.record TO tavrin_school
    USING (school_code = (SELECT l.school_code FROM tavrin.school_login l WHERE l.login = current_user))
    WITH CHECK (school_code = (SELECT l.school_code FROM tavrin.school_login l WHERE l.login = current_user));
CREATE POLICY whole_district ON tavrin.record FOR SELECT TO tavrin_district USING (true);

GRANT USAGE ON SCHEMA tavrin TO tavrin_school, tavrin_district;
GRANT SELECT ON tavrin.schema_version TO tavrin_school, tavrin_district;
GRANT SELECT ON tavrin.school_login TO tavrin_school;
GRANT SELECT, INSERT, UPDATE, DELETE ON tavrin.school_year, tavrin.student, tavrin.record
    TO tavrin_school;
GRANT SELECT ON tavrin.school_year, tavrin.student, tavrin.record TO tavrin_district;
