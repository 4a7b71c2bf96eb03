-- Version 2: the database records its schema version, so that the program can refuse a database
-- newer than it knows and an administrator can carry an older one forward without losing a row.
CREATE TABLE IF NOT EXISTS schema_version (
  version INT NOT NULL PRIMARY KEY,
  applied DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  name VARCHAR(100)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;
