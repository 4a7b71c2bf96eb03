-- VarnelAPP database: tables and views the forms use. All text is TIS-620.
-- Load into an empty database created with CHARACTER SET tis620.

SET NAMES utf8mb4;

-- The schema's version: one row per version this database went through. A new database starts at
-- the newest; db/upgrades/NNN-*.sql carry an older one forward (see the README).
CREATE TABLE schema_version (
  version INT NOT NULL PRIMARY KEY,
  applied DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  name VARCHAR(100)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;
INSERT INTO schema_version (version, name) VALUES (2, 'schema-version');

-- One row exactly: forms select expressions "FROM tmp_sql" to let the server compute a value.
CREATE TABLE tmp_sql (
  tmp_id TINYINT NOT NULL DEFAULT 1 PRIMARY KEY,
  CONSTRAINT tmp_sql_one_row CHECK (tmp_id = 1)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Rows of a role; a role's number of rows chooses its menu set at login.
CREATE TABLE log_chk (
  log_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  type VARCHAR(20) NOT NULL,
  log_menu VARCHAR(100),
  KEY log_chk_type (type)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE organize_list (
  org_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  org_full_name VARCHAR(255),
  org_sort_name VARCHAR(100)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE organize_sub_list (
  org_sub_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  org_id INT,
  org_sub_sort_name VARCHAR(100),
  org_sub_full_name VARCHAR(255),
  KEY organize_sub_list_org (org_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE position_list (
  position_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  position_name VARCHAR(150)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Ranks of executives.
CREATE TABLE mn_numb (
  m_numb INT NOT NULL PRIMARY KEY,
  m_numb_name VARCHAR(150)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Executives whose appointments are kept.
CREATE TABLE mn_items (
  m_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  m_fullname VARCHAR(150),
  m_position VARCHAR(100),
  m_position_full VARCHAR(255),
  m_numb INT,
  m_position_sub VARCHAR(20),
  m_status VARCHAR(1),
  m_picture MEDIUMBLOB
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Users of the system. password holds a salted hash (yescrypt "$y$", bcrypt accepted).
CREATE TABLE user_regist (
  user_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  user_cid VARCHAR(13),
  user_fullname VARCHAR(150),
  position_name VARCHAR(150),
  position_type INT,
  email VARCHAR(100),
  telephone VARCHAR(50),
  user_chk VARCHAR(20),
  user_status VARCHAR(1),
  username VARCHAR(50),
  password VARCHAR(255),
  user_img MEDIUMBLOB,
  org_id INT,
  org_sub_id INT,
  mm_id INT,
  KEY user_regist_username (username),
  KEY user_regist_cid (user_cid),
  KEY user_regist_org_sub (org_sub_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- The province's directory of executives and key contacts. m_update is kept by the server.
CREATE TABLE mn_group_province (
  m_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  m_office VARCHAR(255),
  m_fullname VARCHAR(150),
  m_position VARCHAR(255),
  m_tel1 VARCHAR(50),
  m_tel2 VARCHAR(50),
  m_picture MEDIUMBLOB,
  m_status VARCHAR(3),
  m_update TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Office supplies ---------------------------------------------------------------------------

CREATE TABLE product_group (
  product_group_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  product_group_name VARCHAR(255),
  product_group_status VARCHAR(1)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE product_main_list (
  product_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  product_group_id INT,
  product_name VARCHAR(255),
  product_units VARCHAR(20),
  product_status VARCHAR(1),
  KEY product_main_list_group (product_group_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Received lots: one receipt of one item into one work group's store.
CREATE TABLE opitems (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  org_sub_id INT,
  product_id INT,
  cid VARCHAR(13),
  vstdate DATE,
  qty INT,
  member VARCHAR(255),
  sn_year INT,
  at_monney VARCHAR(30),
  d_update TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  KEY opitems_store (org_sub_id, product_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Requisition lines; p_id is the lot (opitems.id). paid_pid/paid_vstdate stamp the dispensing.
CREATE TABLE opitems_order (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  vn VARCHAR(20),
  vstdate DATE,
  org_sub_id INT,
  cid VARCHAR(13),
  p_id INT,
  qty INT,
  paid_pid VARCHAR(13),
  paid_vstdate DATE,
  KEY opitems_order_lot (p_id, qty),
  KEY opitems_order_batch (vn, org_sub_id),
  KEY opitems_order_open (org_sub_id, paid_pid, vn),
  KEY opitems_order_dates (vstdate)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Stock per work group and item (p_id is the product_id of the item): received, requisitioned
-- through the item's lots, and what remains.
CREATE VIEW store_total_all AS
SELECT r.org_sub_id,
       r.product_id AS p_id,
       m.product_name,
       m.product_units,
       r.a_total,
       COALESCE(q.p_total, 0) AS p_total,
       r.a_total - COALESCE(q.p_total, 0) AS all_total
  FROM (SELECT org_sub_id, product_id, SUM(qty) AS a_total
          FROM opitems GROUP BY org_sub_id, product_id) r
  LEFT JOIN (SELECT i.org_sub_id, i.product_id, SUM(o.qty) AS p_total
               FROM opitems_order o JOIN opitems i ON i.id = o.p_id
              GROUP BY i.org_sub_id, i.product_id) q
         ON q.org_sub_id = r.org_sub_id AND q.product_id = r.product_id
  LEFT JOIN product_main_list m ON m.product_id = r.product_id;

-- Appointments ------------------------------------------------------------------------------

-- One appointment of an executive (mn_items.m_id) on one day.
CREATE TABLE mn_activity_detail (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  m_id INT,
  vstdate DATE,
  vsttime TIME,
  activity_list TEXT,
  place_name TEXT,
  units TEXT,
  bodyset_id TEXT,
  join_man VARCHAR(100),
  sub_phone VARCHAR(10),
  join_phone VARCHAR(10),
  admin_key VARCHAR(100),
  KEY mn_activity_detail_day (m_id, vstdate),
  KEY mn_activity_detail_date (vstdate)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Document storage --------------------------------------------------------------------------

-- Kinds of document with their retention period in whole years.
CREATE TABLE doc_type (
  doc_type_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  doc_type_name VARCHAR(255),
  doc_type_limit INT
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Storage rooms; only rooms with doc_room_status 'Yes' are offered. Kept directly in the database.
CREATE TABLE doc_room (
  doc_room_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  doc_room_name VARCHAR(255),
  doc_room_status VARCHAR(10)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- A stored document, registered by a user (cid) of a work group. year_exp, the disposal date, is
-- the registration date plus the type's retention period, set once when the registration is saved.
CREATE TABLE doc_regist (
  doc_regist_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  doc_regist_date DATE,
  doc_regist_name VARCHAR(255),
  doc_regist_member TEXT,
  doc_type_id INT,
  doc_room_id INT,
  org_sub_id INT,
  cid VARCHAR(13),
  year_exp DATE,
  KEY doc_regist_owner (org_sub_id, cid),
  KEY doc_regist_disposal (org_sub_id, year_exp)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Salary: staging rows of an imported monthly workbook. Every column is text, as the workbook
-- delivers it; the import leaves chk_score to its default "N" and the normalisation moves it to "Y".
CREATE TABLE slip_data (
  slip_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  pay_year VARCHAR(10), pay_month VARCHAR(10), cid VARCHAR(20),
  pname VARCHAR(100), fname VARCHAR(100), lname VARCHAR(100),
  ministry VARCHAR(255), department VARCHAR(255),
  bank_hcode VARCHAR(20), bank_hname VARCHAR(100), bank_scode VARCHAR(20), bank_sname VARCHAR(100),
  bank_sn VARCHAR(30),
  mn_14 VARCHAR(30), mn_15 VARCHAR(30), mn_16 VARCHAR(30), mn_17 VARCHAR(30), mn_18 VARCHAR(30),
  mn_19 VARCHAR(30), mn_20 VARCHAR(30), mn_21 VARCHAR(30), mn_22 VARCHAR(30), mn_23 VARCHAR(30),
  mn_24 VARCHAR(30), mn_25 VARCHAR(30), mn_26 VARCHAR(30), mn_27 VARCHAR(30), mn_28 VARCHAR(30),
  mn_29 VARCHAR(30), mn_30 VARCHAR(30), mn_31 VARCHAR(30), mn_32 VARCHAR(30), mn_33 VARCHAR(30),
  mn_34 VARCHAR(50), mn_35 VARCHAR(30), mn_36 VARCHAR(50), mn_37 VARCHAR(30), mn_38 VARCHAR(50),
  mn_39 VARCHAR(30), mn_40 VARCHAR(50), mn_41 VARCHAR(30), mn_42 VARCHAR(30), mn_43 VARCHAR(30),
  mn_44 VARCHAR(30), mn_45 VARCHAR(30), mn_46 VARCHAR(30), mn_47 VARCHAR(30), mn_48 VARCHAR(30),
  mn_49 VARCHAR(30), mn_50 VARCHAR(30), mn_51 VARCHAR(30), mn_52 VARCHAR(30), mn_53 VARCHAR(30),
  mn_54 VARCHAR(30), mn_55 VARCHAR(30), mn_56 VARCHAR(30), mn_57 VARCHAR(30), mn_58 VARCHAR(30),
  mn_59 VARCHAR(30), mn_60 VARCHAR(50), mn_61 VARCHAR(30), mn_62 VARCHAR(50), mn_63 VARCHAR(30),
  mn_64 VARCHAR(50), mn_65 VARCHAR(30), mn_66 VARCHAR(50), mn_67 VARCHAR(30), mn_68 VARCHAR(50),
  mn_69 VARCHAR(30), mn_70 VARCHAR(50), mn_71 VARCHAR(30), mn_72 VARCHAR(50), mn_73 VARCHAR(30),
  mn_74 VARCHAR(50), mn_75 VARCHAR(30), mn_76 VARCHAR(30), mn_77 VARCHAR(30), mn_78 VARCHAR(30),
  mn_79 VARCHAR(50),
  chk_score CHAR(1) NOT NULL DEFAULT 'N',
  KEY slip_data_status (chk_score),
  KEY slip_data_period (pay_year, pay_month, chk_score)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Salary: published rows, read by the separate salary-slip system and by slip printing. The payer's
-- name, position and signature are copied in, so later signature changes leave published slips alone.
CREATE TABLE apr_horizontal (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  pay_month_name VARCHAR(30), pay_year VARCHAR(4), pay_month VARCHAR(2), cid VARCHAR(13),
  pname VARCHAR(50), fname VARCHAR(30), lname VARCHAR(40),
  ministry VARCHAR(80), department VARCHAR(80),
  bank_hcode VARCHAR(2), bank_hname VARCHAR(50), bank_scode VARCHAR(4), bank_sname VARCHAR(50),
  bank_sn VARCHAR(15),
  mn_14 DOUBLE, mn_15 DOUBLE, mn_16 DOUBLE, mn_17 DOUBLE, mn_18 DOUBLE, mn_19 DOUBLE, mn_20 DOUBLE,
  mn_21 DOUBLE, mn_22 DOUBLE, mn_23 DOUBLE, mn_24 DOUBLE, mn_25 DOUBLE, mn_26 DOUBLE, mn_27 DOUBLE,
  mn_28 DOUBLE, mn_29 DOUBLE, mn_30 DOUBLE, mn_31 DOUBLE, mn_32 DOUBLE, mn_33 DOUBLE,
  mn_34 VARCHAR(20), mn_35 DOUBLE, mn_36 VARCHAR(20), mn_37 DOUBLE, mn_38 VARCHAR(20), mn_39 DOUBLE,
  mn_40 VARCHAR(20),
  mn_41 DOUBLE, mn_42 DOUBLE, mn_43 DOUBLE, mn_44 DOUBLE, mn_45 DOUBLE, mn_46 DOUBLE, mn_47 DOUBLE,
  mn_48 DOUBLE, mn_49 DOUBLE, mn_50 DOUBLE, mn_51 DOUBLE, mn_52 DOUBLE, mn_53 DOUBLE, mn_54 DOUBLE,
  mn_55 DOUBLE, mn_56 DOUBLE, mn_57 DOUBLE, mn_58 DOUBLE, mn_59 DOUBLE,
  mn_60 VARCHAR(20), mn_61 DOUBLE, mn_62 VARCHAR(20), mn_63 DOUBLE, mn_64 VARCHAR(20), mn_65 DOUBLE,
  mn_66 VARCHAR(20), mn_67 DOUBLE, mn_68 VARCHAR(20), mn_69 DOUBLE, mn_70 VARCHAR(20), mn_71 DOUBLE,
  mn_72 VARCHAR(20), mn_73 DOUBLE, mn_74 VARCHAR(20),
  mn_75 DOUBLE, mn_76 DOUBLE, mn_77 DOUBLE, mn_78 DOUBLE,
  mn_79 VARCHAR(8),
  h_name VARCHAR(50), h_position VARCHAR(50), h_signature MEDIUMBLOB,
  KEY apr_horizontal_period (pay_year, pay_month),
  KEY apr_horizontal_cid (cid)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Salary: the payer's signatures; the current one is the highest id in use.
CREATE TABLE h_slip_sign (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  full_name VARCHAR(200),
  position_name VARCHAR(200),
  sign_img MEDIUMBLOB,
  use_status CHAR(1) NOT NULL DEFAULT 'Y',
  d_update TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  KEY h_slip_sign_use (use_status, id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Salary-slip accounts, one per staff member, for the separate salary-slip system.
-- A new account starts with the default password hash through the insert itself: the member
-- form's add dialog writes user_password from df_pwd row 1, so no column default or trigger has to
-- know it.
CREATE TABLE users (
  user_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  user_name VARCHAR(100),
  user_cid VARCHAR(13),
  user_email VARCHAR(100),
  user_password VARCHAR(200),
  user_pwd VARCHAR(200),
  user_created_at DATETIME DEFAULT CURRENT_TIMESTAMP,
  user_admin VARCHAR(2) NOT NULL DEFAULT '1',
  user_admin_type VARCHAR(5) NOT NULL DEFAULT 'user',
  KEY users_cid (user_cid)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE user_admin (
  user_admin_id VARCHAR(2) NOT NULL PRIMARY KEY,
  user_admin_name VARCHAR(100),
  user_admin_status CHAR(1) NOT NULL DEFAULT 'Y'
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE chang_log (
  chang_log_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  admin_cid VARCHAR(13),
  user_cid VARCHAR(13),
  action_list VARCHAR(200),
  vst_log DATETIME,
  KEY chang_log_user (user_cid, vst_log)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Row 1 holds the bcrypt hash of the default password, whose clear text is office_secrets'
-- slip_default_password (version 3): scripts/run.sh writes both for the demo.
CREATE TABLE df_pwd (
  id INT NOT NULL PRIMARY KEY,
  df_password VARCHAR(200)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

CREATE TABLE list_month (
  month_id INT NOT NULL PRIMARY KEY,
  pay_month_name VARCHAR(30)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Thai administrative units with the Department of Provincial Administration codes: a province
-- has amppart and tmbpart "00", a district tmbpart "00". Filled from db/thaiaddress.sql.
CREATE TABLE thaiaddress (
  chwpart VARCHAR(2) NOT NULL,
  amppart VARCHAR(2) NOT NULL,
  tmbpart VARCHAR(2) NOT NULL,
  name VARCHAR(100) NOT NULL,
  PRIMARY KEY (chwpart, amppart, tmbpart)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Provinces list of the project forms: the same rows as thaiaddress.
CREATE VIEW show_address AS
SELECT chwpart, amppart, tmbpart, name FROM thaiaddress;

-- Strategic issues of the provincial five-year plan 2566-2570. `nation` is the national
-- strategy the issue serves; a project takes its `nation` from its strategic issue.
CREATE TABLE proj_numb (
  proj_numb_id VARCHAR(10) NOT NULL PRIMARY KEY,
  proj_numb_name VARCHAR(255),
  nation VARCHAR(255)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Main projects of the plan, each under one strategic issue.
CREATE TABLE proj_numb_sub (
  proj_numb_sub_id VARCHAR(10) NOT NULL PRIMARY KEY,
  proj_numb_sub_name VARCHAR(255),
  proj_numb_id VARCHAR(10),
  proj_yut_numb VARCHAR(50),
  KEY proj_numb_sub_issue (proj_numb_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Registered projects. chw/amp/tmb are thaiaddress codes ("00": no district or sub-district);
-- year_1 .. year_5 are the whole-baht budgets of 2566 .. 2570. A new project starts unchecked:
-- chk_2566, data_imp and main_id NULL.
CREATE TABLE regist_project (
  proj_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  proj_year VARCHAR(4),
  proj_name VARCHAR(255),
  house_name VARCHAR(100),
  moo VARCHAR(10),
  chw VARCHAR(2),
  amp VARCHAR(2),
  tmb VARCHAR(2),
  site VARCHAR(255),
  money VARCHAR(100),
  numb VARCHAR(10),
  numb_sub VARCHAR(10),
  year_1 BIGINT,
  year_2 BIGINT,
  year_3 BIGINT,
  year_4 BIGINT,
  year_5 BIGINT,
  year_total BIGINT,
  ogr_work VARCHAR(255),
  chk_2566 VARCHAR(3),
  chk_detail VARCHAR(255),
  main_id VARCHAR(20),
  data_imp VARCHAR(2),
  KEY regist_project_year (proj_year, chk_2566),
  KEY regist_project_import (chk_2566, data_imp)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- The five-year list. Rows are appended by position, so the table keeps exactly these fourteen
-- columns in this order. An entry of the plan has its own main_id and proj_id 0; an entry
-- appended from a registered project has main_id '' and that project's proj_id. The key lets
-- the list be edited in place and refuses appending one project twice.
CREATE TABLE tmp_project_2565 (
  main_id VARCHAR(20) NOT NULL DEFAULT '',
  proj_id INT NOT NULL DEFAULT 0,
  id VARCHAR(255),
  data_year VARCHAR(4),
  numb VARCHAR(10),
  pj_name TEXT,
  d VARCHAR(255),
  e VARCHAR(100),
  org VARCHAR(255),
  m1 VARCHAR(20),
  m2 VARCHAR(20),
  m3 VARCHAR(20),
  m4 VARCHAR(20),
  m5 VARCHAR(20),
  PRIMARY KEY (main_id, proj_id)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- Registered projects as the project forms read them: one row per project, the place as names
-- beside the codes. h_name and m_name are house_name and moo; full_name is "ต.… อ.… จ.…" built
-- from the thaiaddress names of tmb, amp and chw (a "00" code or an unknown code leaves its part
-- out; NULL when no part is known); proj_numb_name, proj_numb_sub_name and nation come from the
-- project's strategic issue (proj_numb) and main project (proj_numb_sub).
CREATE VIEW show_project_data AS
SELECT r.proj_id, r.proj_year, r.proj_name, r.house_name AS h_name, r.moo AS m_name,
       r.chw, r.amp, r.tmb, r.site, r.money, r.numb, r.numb_sub,
       r.year_1, r.year_2, r.year_3, r.year_4, r.year_5, r.year_total, r.ogr_work,
       r.chk_2566, r.chk_detail, r.main_id, r.data_imp,
       NULLIF(CONCAT_WS(' ',
                        CONCAT('ต.', t.name),
                        CONCAT('อ.', a.name),
                        CONCAT('จ.', c.name)), '') AS full_name,
       n.proj_numb_name, s.proj_numb_sub_name, n.nation
FROM regist_project r
LEFT JOIN thaiaddress c ON c.chwpart = r.chw AND c.amppart = '00' AND c.tmbpart = '00'
LEFT JOIN thaiaddress a ON a.chwpart = r.chw AND a.amppart = r.amp AND a.amppart <> '00'
                       AND a.tmbpart = '00'
LEFT JOIN thaiaddress t ON t.chwpart = r.chw AND t.amppart = r.amp AND t.tmbpart = r.tmb
                       AND t.tmbpart <> '00'
LEFT JOIN proj_numb n ON n.proj_numb_id = r.numb
LEFT JOIN proj_numb_sub s ON s.proj_numb_sub_id = r.numb_sub;
