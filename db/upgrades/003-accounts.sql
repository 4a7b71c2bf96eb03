-- Version 3: each person logs in to the server with an account of their own, and roles decide what
-- that account may read and write. One role per ribbon tab holds what the forms of that tab, their
-- services and the matching varnelctl commands run. One role per menu set holds the login role and
-- the roles of its tabs. A person account is granted its menu role and enables it (SET ROLE).
-- Safe to run again: every object is made only when missing, and grants are idempotent.

-- Secrets of the salary work that must not sit in a workstation file that anyone can read: the
-- default password of the salary-slip accounts and the office password of combined slip files.
-- Only the salary role reads this table.
CREATE TABLE IF NOT EXISTS office_secrets (
  name VARCHAR(64) NOT NULL PRIMARY KEY,
  value VARCHAR(255)
) ENGINE=InnoDB DEFAULT CHARSET=tis620;

-- The passwords of persons now live in their server accounts only: no hash stays in the table.
UPDATE user_regist SET password = NULL WHERE password IS NOT NULL;

-- Roles -------------------------------------------------------------------------------------

CREATE ROLE IF NOT EXISTS varnel_login;
CREATE ROLE IF NOT EXISTS varnel_supplies;
CREATE ROLE IF NOT EXISTS varnel_salary;
CREATE ROLE IF NOT EXISTS varnel_agenda;
CREATE ROLE IF NOT EXISTS varnel_documents;
CREATE ROLE IF NOT EXISTS varnel_directory;
CREATE ROLE IF NOT EXISTS varnel_registration;
CREATE ROLE IF NOT EXISTS varnel_projects;
CREATE ROLE IF NOT EXISTS varnel_menu_documents;
CREATE ROLE IF NOT EXISTS varnel_menu_supplies;
CREATE ROLE IF NOT EXISTS varnel_menu_admin;
CREATE ROLE IF NOT EXISTS varnel_menu_general;

-- varnel_login: what every logged-in person needs, whatever the tabs ------------------------

-- Start-up: the schema version. The storage-engine check reads information_schema, which shows
-- each person the tables their role reaches: those are the ones they write.
GRANT SELECT ON schema_version TO varnel_login;
-- The login reads the row of the person who logs in, and every form that names who did something
-- reads names: every column but the old password column. The rows of the role values.
GRANT SELECT (user_id, user_cid, user_fullname, position_name, position_type, email, telephone,
              user_chk, user_status, username, user_img, org_id, org_sub_id, mm_id)
  ON user_regist TO varnel_login;
GRANT SELECT ON log_chk TO varnel_login;
-- The one-row table that forms select server-computed values from (the fiscal year).
GRANT SELECT ON tmp_sql TO varnel_login;
-- Organizations and work groups: the headers and reports of the supplies and documents tabs.
GRANT SELECT ON organize_list TO varnel_login;
GRANT SELECT ON organize_sub_list TO varnel_login;

-- varnel_supplies: tab product_menu (requisitions, dispensing, stock, reports, catalogue) -----

-- Item groups and catalogue items are added and edited (no deletion).
GRANT SELECT, INSERT, UPDATE ON product_group TO varnel_supplies;
GRANT SELECT, INSERT, UPDATE ON product_main_list TO varnel_supplies;
-- Received lots: added, corrected, and written up and back under a lock while a requisition
-- draws on them.
GRANT SELECT, INSERT, UPDATE ON opitems TO varnel_supplies;
-- Requisition lines: added, date and quantity corrected, stamped when dispensed, and an
-- undispensed line of the requester deleted.
GRANT SELECT, INSERT, UPDATE, DELETE ON opitems_order TO varnel_supplies;
-- Stock per work group (a view: SELECT on the view itself).
GRANT SELECT ON store_total_all TO varnel_supplies;

-- varnel_salary: tab salary_menu (import, check and publication, slips, slip accounts,
-- signatures) and varnelctl import-salary, publish, print-slips, print-accounts --------------

-- Imported rows: written by LOAD DATA LOCAL (or INSERTs), normalised, marked published, and a
-- pending period deleted.
GRANT SELECT, INSERT, UPDATE, DELETE ON slip_data TO varnel_salary;
-- Published rows: copied from slip_data, read by slip printing.
GRANT SELECT, INSERT ON apr_horizontal TO varnel_salary;
-- The payer signatures are added and edited.
GRANT SELECT, INSERT, UPDATE ON h_slip_sign TO varnel_salary;
-- Salary-slip accounts: added, edited, password reset to the default.
GRANT SELECT, INSERT, UPDATE ON users TO varnel_salary;
-- Account statuses and month names are only read.
GRANT SELECT ON user_admin TO varnel_salary;
GRANT SELECT ON list_month TO varnel_salary;
-- The change log of the accounts: read and appended.
GRANT SELECT, INSERT ON chang_log TO varnel_salary;
-- Row 1 holds the default password hash: read, and written when empty (INSERT ... ON DUPLICATE
-- KEY UPDATE).
GRANT SELECT, INSERT, UPDATE ON df_pwd TO varnel_salary;
-- The default slip password and the office password of combined slip files.
GRANT SELECT ON office_secrets TO varnel_salary;

-- varnel_agenda: tab activity_menu (appointments, executives, agenda) and varnelctl agenda ----

-- Executives are registered and edited (no deletion), with their ranks as a look-up.
GRANT SELECT, INSERT, UPDATE ON mn_items TO varnel_agenda;
GRANT SELECT ON mn_numb TO varnel_agenda;
-- Appointments are added, edited and deleted.
GRANT SELECT, INSERT, UPDATE, DELETE ON mn_activity_detail TO varnel_agenda;

-- varnel_documents: tab document_menu (registrations, types, disposal list) and varnelctl
-- print-disposal ----------------------------------------------------------------------------

-- Registrations of the person own work group are added, edited and deleted.
GRANT SELECT, INSERT, UPDATE, DELETE ON doc_regist TO varnel_documents;
-- Document types are added and edited (no deletion). Rooms are kept directly in the database.
GRANT SELECT, INSERT, UPDATE ON doc_type TO varnel_documents;
GRANT SELECT ON doc_room TO varnel_documents;

-- varnel_directory: tab manager_menu (the province directory of executives) ------------------

-- Entries are added and edited (the delete button stays disabled).
GRANT SELECT, INSERT, UPDATE ON mn_group_province TO varnel_directory;

-- varnel_registration: tab regist_menu (organizations, work groups, users) --------------------

-- Organizations and work groups are added and edited (no deletion).
GRANT SELECT, INSERT, UPDATE ON organize_list TO varnel_registration;
GRANT SELECT, INSERT, UPDATE ON organize_sub_list TO varnel_registration;
-- The user register lists every column (select *) and writes them all but the old password
-- column, which the upgrade emptied: a person's password lives in their account.
GRANT SELECT ON user_regist TO varnel_registration;
GRANT INSERT (user_cid, user_fullname, position_name, position_type, email, telephone, user_chk, user_status,
              username, user_img, org_id, org_sub_id, mm_id),
      UPDATE (user_cid, user_fullname, position_name, position_type, email, telephone, user_chk, user_status,
              username, user_img, org_id, org_sub_id, mm_id)
  ON user_regist TO varnel_registration;
-- Look-ups of the user form: positions and executives.
GRANT SELECT ON position_list TO varnel_registration;
GRANT SELECT ON mn_items TO varnel_registration;

-- varnel_projects: tab dxRibbon1Tab1 (projects, checks, yearly exports, five-year list) and
-- varnelctl export-five-year, export-projects ----------------------------------------------

-- Registered projects: added, edited, checked, flagged when listed, and deleted.
GRANT SELECT, INSERT, UPDATE, DELETE ON regist_project TO varnel_projects;
-- The five-year list: appended from projects, edited in place, entries deleted.
GRANT SELECT, INSERT, UPDATE, DELETE ON tmp_project_2565 TO varnel_projects;
-- Projects with place names (a view), provinces (a view) and the address table behind them.
GRANT SELECT ON show_project_data TO varnel_projects;
GRANT SELECT ON show_address TO varnel_projects;
GRANT SELECT ON thaiaddress TO varnel_projects;
-- Strategic issues and main projects of the plan are look-ups.
GRANT SELECT ON proj_numb TO varnel_projects;
GRANT SELECT ON proj_numb_sub TO varnel_projects;

-- Menu sets: the login role and the roles of their tabs -------------------------------------

-- Users: documents.
GRANT varnel_login TO varnel_menu_documents;
GRANT varnel_documents TO varnel_menu_documents;

-- Staff: supplies, appointments, documents.
GRANT varnel_login TO varnel_menu_supplies;
GRANT varnel_supplies TO varnel_menu_supplies;
GRANT varnel_agenda TO varnel_menu_supplies;
GRANT varnel_documents TO varnel_menu_supplies;

-- Any other role value: appointments, documents, directory, projects.
GRANT varnel_login TO varnel_menu_general;
GRANT varnel_agenda TO varnel_menu_general;
GRANT varnel_documents TO varnel_menu_general;
GRANT varnel_directory TO varnel_menu_general;
GRANT varnel_projects TO varnel_menu_general;

-- Administrators: supplies, salary, appointments, documents, directory, registration.
GRANT varnel_login TO varnel_menu_admin;
GRANT varnel_supplies TO varnel_menu_admin;
GRANT varnel_salary TO varnel_menu_admin;
GRANT varnel_agenda TO varnel_menu_admin;
GRANT varnel_documents TO varnel_menu_admin;
GRANT varnel_directory TO varnel_menu_admin;
GRANT varnel_registration TO varnel_menu_admin;
-- Administrators make the accounts of persons. Nothing else global: which menu roles they may
-- give is held by each administrator's account itself (every menu role WITH ADMIN OPTION, given
-- with the account), since a menu role nested here would open its tabs to them too.
GRANT CREATE USER ON *.* TO varnel_menu_admin;
