-- VarnelAPP database: tables and views the forms use. All text is TIS-620.
-- Load into an empty database created with CHARACTER SET tis620.

SET NAMES utf8mb4;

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
