-- Version 5: the views run with the rights of the person who reads them (SQL SECURITY INVOKER), so
-- that they no longer hang on the account that made them: a backup restored by another maintenance
-- account, or on another server where that account does not exist, gives views that work. Every role
-- that reads a view holds SELECT on the tables behind it (version 3). Only the security changes:
-- each view keeps the definition it has. Safe to run again. Replaced rather than altered: only the
-- view's definer or a server-wide right may alter it, and a maintenance account with rights on its
-- own database alone may replace it (the grants on the view stay with its name).

SET @varnel_view = (SELECT CONCAT('CREATE OR REPLACE SQL SECURITY INVOKER VIEW store_total_all AS ', VIEW_DEFINITION)
                      FROM information_schema.VIEWS
                     WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'store_total_all');
EXECUTE IMMEDIATE @varnel_view;

SET @varnel_view = (SELECT CONCAT('CREATE OR REPLACE SQL SECURITY INVOKER VIEW show_address AS ', VIEW_DEFINITION)
                      FROM information_schema.VIEWS
                     WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'show_address');
EXECUTE IMMEDIATE @varnel_view;

SET @varnel_view = (SELECT CONCAT('CREATE OR REPLACE SQL SECURITY INVOKER VIEW show_project_data AS ', VIEW_DEFINITION)
                      FROM information_schema.VIEWS
                     WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'show_project_data');
EXECUTE IMMEDIATE @varnel_view;

SET @varnel_view = NULL;
