-- School registry: the schools kept on this machine.
CREATE TABLE MAR1 (
    mar1 TEXT,
    code TEXT
);
