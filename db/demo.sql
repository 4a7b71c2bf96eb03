-- A small provincial office to try the program on. Demo passwords: admin1234, staff1234,
-- user1234, boss1234 (stored as yescrypt hashes).
SET NAMES utf8mb4;

INSERT INTO organize_list (org_id, org_full_name, org_sort_name) VALUES
  (1, 'สำนักงานจังหวัดแพร่', 'สนจ.แพร่');

INSERT INTO organize_sub_list (org_sub_id, org_id, org_sub_sort_name, org_sub_full_name) VALUES
  (1, 1, 'กบท.', 'กลุ่มงานบริหารทั่วไป'),
  (2, 1, 'กยข.', 'กลุ่มงานยุทธศาสตร์และข้อมูลเพื่อการพัฒนาจังหวัด');

INSERT INTO mn_items (m_id, m_fullname, m_position, m_position_full, m_numb, m_position_sub, m_status) VALUES
  (1, 'นายสมชาย ศรีสุวรรณ', 'ผวจ.แพร่', 'ผู้ว่าราชการจังหวัดแพร่', 1, 'Report1', 'Y'),
  (2, 'นางวิไลวรรณ ทองคำ', 'รอง ผวจ.แพร่', 'รองผู้ว่าราชการจังหวัดแพร่', 2, 'Report1', 'Y');

INSERT INTO user_regist (user_cid, user_fullname, position_name, position_type, email, telephone,
                         user_chk, user_status, username, password, org_id, org_sub_id, mm_id) VALUES
  ('3540100234561', 'นายประเสริฐ วงศ์ใหญ่', 'นักวิชาการคอมพิวเตอร์ชำนาญการ', 1, 'prasert@phrae.go.th',
   '054-511234', 'admin', 'Y', 'admin',
   '$y$j9T$Nu2hq2/8yAMVxsRUYACZO/$s0lsFQGg/T0F1v8bcp0P9W8mhy2iIuiWqAfsSTSHF75', 1, 1, NULL),
  ('3540100345672', 'นางสาวกนกวรรณ แก้วมณี', 'เจ้าพนักงานพัสดุชำนาญงาน', 1, 'kanokwan@phrae.go.th',
   '054-511235', 'staff', 'Y', 'staff',
   '$y$j9T$yIkIZHCtlHdwGt2iTyKQg/$4CjAPrOvEyTSLIGf8wougBLk4YTC4f6YAEoCswyb.J5', 1, 1, NULL),
  ('3540100456783', 'นายธนากร บุญมา', 'เจ้าพนักงานธุรการ', 2, 'thanakorn@phrae.go.th',
   '054-511236', 'user', 'Y', 'user',
   '$y$j9T$c6kSVUdicMC1yqdEy20960$sYuIQWnxDddTcv8VROOUoxsK0tbauJjhyKX6.0FvXp3', 1, 2, 1),
  ('3540100567894', 'นางสุภาพร จันทร์เพ็ญ', 'หัวหน้าสำนักงานจังหวัดแพร่', 1, 'supaporn@phrae.go.th',
   '054-511237', 'exec', 'Y', 'boss',
   '$y$j9T$u6/fOWnjYRKlFgQqVvW.A0$P4jR6JmIS/9OY8F1opTq3akDPM85Io03Grrat8/Qi66', 1, 1, 2);
