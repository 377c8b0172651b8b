-- Base schema of the workstation database: the tables and columns that the program reads
-- and that its own schema upgrade does not create. Firebird 3, dialect 3, UTF8.
CREATE TABLE CONFSISTEMA (
  CODLOJA INTEGER NOT NULL PRIMARY KEY,
  NOMEFANTASIA VARCHAR(60)
);
