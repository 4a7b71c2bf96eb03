-- Version 4: rules that hold on every node of a cluster, where a locking read guards nothing
-- beyond its own node: only a written row or a unique key is certified against the other nodes.
-- Also the index by which slip printing finds a published month.
-- Checks first: a refusal (SQLSTATE 45000) stops the file before anything is changed. Safe to run
-- again.

-- Log-in names and citizen numbers become unique keys. Rows that already share one are listed
-- and the upgrade stops: which of two rows is the right one is the administrator's decision.
-- Empty values are no value (a user may have no log-in name) and are not compared.
SET @varnel_duplicates = (
  SELECT CONCAT(COUNT(*), ' ค่า: ', GROUP_CONCAT(d ORDER BY d SEPARATOR '; '))
  FROM (
    SELECT CONCAT('username "', MIN(username), '" (user_id ', GROUP_CONCAT(user_id ORDER BY user_id), ')') AS d
    FROM user_regist WHERE username <> '' GROUP BY username HAVING COUNT(*) > 1
    UNION ALL
    SELECT CONCAT('user_cid ', MIN(user_cid), ' (user_id ', GROUP_CONCAT(user_id ORDER BY user_id), ')') AS d
    FROM user_regist WHERE user_cid <> '' GROUP BY user_cid HAVING COUNT(*) > 1
  ) AS duplicates
  HAVING COUNT(*) > 0);
-- The server keeps a message of about 500 bytes: a long list is cut.
EXECUTE IMMEDIATE IF(@varnel_duplicates IS NULL, 'DO 0',
  CONCAT('SIGNAL SQLSTATE ''45000'' SET MESSAGE_TEXT = ',
         QUOTE(CONCAT('ตาราง user_regist มีชื่อผู้ใช้หรือเลขบัตรประชาชนซ้ำกัน ',
                      IF(CHAR_LENGTH(@varnel_duplicates) > 120, CONCAT(LEFT(@varnel_duplicates, 120), ' ...'),
                         @varnel_duplicates),
                      ' กรุณาแก้ไขให้ไม่ซ้ำกันก่อนปรับรุ่น'))));
SET @varnel_duplicates = NULL;

-- An empty value is kept as none (NULL), which a unique key allows any number of times.
UPDATE user_regist SET username = NULL WHERE username = '';
UPDATE user_regist SET user_cid = NULL WHERE user_cid = '';
ALTER TABLE user_regist
  DROP KEY IF EXISTS user_regist_username, ADD UNIQUE KEY user_regist_username (username),
  DROP KEY IF EXISTS user_regist_cid, ADD UNIQUE KEY user_regist_cid (user_cid);

-- One row per pay period that an import has run for, written by every import of the period in its
-- own transaction: imports counts them (one refused because the period was there too), so the row
-- changes every time. Two imports of one period on two nodes write the same row: the cluster lets
-- the first commit, and the other runs again and finds the period's rows.
CREATE TABLE IF NOT EXISTS slip_period (
  pay_year VARCHAR(10) NOT NULL,
  pay_month VARCHAR(10) NOT NULL,
  imports INT NOT NULL DEFAULT 0,
  PRIMARY KEY (pay_year, pay_month)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;
GRANT SELECT, INSERT, UPDATE ON slip_period TO varnel_salary;

-- Slip printing finds a published month by its year and month name, and a division within it.
ALTER TABLE apr_horizontal ADD KEY IF NOT EXISTS apr_horizontal_month_name (pay_year, pay_month_name, department);
