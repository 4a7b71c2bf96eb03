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

INSERT INTO mn_items (m_id, m_fullname, m_position, m_position_full, m_numb, m_position_sub, m_status) VALUES
  (3, 'นายวีระพงษ์ มณีรัตน์', 'ปลัดจังหวัดแพร่', 'ปลัดจังหวัดแพร่', 3, 'Report2', 'Y'),
  (4, 'นายอำนาจ ปัญญาดี', 'หน.สนจ.แพร่', 'หัวหน้าสำนักงานจังหวัดแพร่', 4, 'Report2', 'N');

INSERT INTO mn_group_province (m_office, m_fullname, m_position, m_tel1, m_tel2, m_status) VALUES
  ('ศาลากลางจังหวัดแพร่', 'นายสมชาย ศรีสุวรรณ', 'ผู้ว่าราชการจังหวัดแพร่', '054-511411', '081-234-5678', 'Yes'),
  ('ศาลากลางจังหวัดแพร่', 'นางวิไลวรรณ ทองคำ', 'รองผู้ว่าราชการจังหวัดแพร่', '054-511412', '089-765-4321', 'Yes'),
  ('ที่ทำการปกครองจังหวัดแพร่', 'นายวีระพงษ์ มณีรัตน์', 'ปลัดจังหวัดแพร่', '054-511005', '', 'Yes'),
  ('สำนักงานสาธารณสุขจังหวัดแพร่', 'นายแพทย์ธีรวัฒน์ ใจเย็น', 'นายแพทย์สาธารณสุขจังหวัดแพร่', '054-511145', '', 'Yes'),
  ('สำนักงานเกษตรจังหวัดแพร่', 'นางสาวพิมพ์ชนก สายทอง', 'เกษตรจังหวัดแพร่', '054-511089', '', 'No');

-- Document storage: rooms, types with the retention periods the office uses ("permanent" kept as
-- 999 years) and registrations of the demo users; some are already due for disposal.
INSERT INTO doc_room (doc_room_id, doc_room_name, doc_room_status) VALUES
  (1, 'ห้องเก็บเอกสาร ชั้น 1 ศาลากลางจังหวัด', 'Yes'),
  (2, 'ห้องเก็บเอกสาร ชั้น 3 กลุ่มงานยุทธศาสตร์', 'Yes'),
  (3, 'ห้องเก็บเอกสารเก่า อาคาร 2 (ปิดปรับปรุง)', 'No');

INSERT INTO doc_type (doc_type_id, doc_type_name, doc_type_limit) VALUES
  (1, 'สำเนาและหนังสือเวียนที่มีต้นเรื่องค้นได้จากที่อื่น', 1),
  (2, 'เอกสารงานประจำวันที่ไม่สำคัญ', 5),
  (3, 'หนังสือโต้ตอบทั่วไป', 10),
  (4, 'เอกสารการเงิน บัญชี และพัสดุ', 10),
  (5, 'คำสั่ง ประกาศ และระเบียบของจังหวัด (เก็บตลอดไป)', 999);

INSERT INTO doc_regist (doc_regist_date, doc_regist_name, doc_regist_member, doc_type_id, doc_room_id,
                        org_sub_id, cid, year_exp) VALUES
  (DATE_SUB(CURDATE(), INTERVAL 2 YEAR), 'สำเนาหนังสือเวียนกระทรวงมหาดไทย ปีก่อน', 'แฟ้มที่ 1-3 ชั้นวาง A', 1, 1,
   1, '3540100234561', DATE_SUB(CURDATE(), INTERVAL 1 YEAR)),
  (DATE_SUB(CURDATE(), INTERVAL 400 DAY), 'สำเนาคำสั่งแต่งตั้งคณะทำงานประจำปี', 'กล่องที่ 12', 1, 1,
   1, '3540100234561', DATE_ADD(DATE_SUB(CURDATE(), INTERVAL 400 DAY), INTERVAL 1 YEAR)),
  (DATE_SUB(CURDATE(), INTERVAL 6 YEAR), 'บันทึกการประชุมประจำเดือน กบท.', 'แฟ้มประชุม 12 เล่ม', 2, 1,
   1, '3540100234561', DATE_ADD(DATE_SUB(CURDATE(), INTERVAL 6 YEAR), INTERVAL 5 YEAR)),
  (DATE_SUB(CURDATE(), INTERVAL 3 MONTH), 'หนังสือรับ-ส่ง ไตรมาสที่ผ่านมา', 'แฟ้มทะเบียนรับ-ส่ง', 3, 1,
   1, '3540100234561', DATE_ADD(DATE_SUB(CURDATE(), INTERVAL 3 MONTH), INTERVAL 10 YEAR)),
  (DATE_SUB(CURDATE(), INTERVAL 11 YEAR), 'ฎีกาเบิกจ่ายเงินงบดำเนินงาน', 'กล่องที่ 1-8', 4, 1,
   1, '3540100345672', DATE_ADD(DATE_SUB(CURDATE(), INTERVAL 11 YEAR), INTERVAL 10 YEAR)),
  (DATE_SUB(CURDATE(), INTERVAL 1 MONTH), 'ใบเบิกวัสดุสำนักงาน', 'แฟ้มใบเบิก', 4, 1,
   1, '3540100345672', DATE_ADD(DATE_SUB(CURDATE(), INTERVAL 1 MONTH), INTERVAL 10 YEAR)),
  (DATE_SUB(CURDATE(), INTERVAL 2 YEAR), 'คำสั่งจังหวัดแพร่ เรื่องมอบอำนาจ', 'ต้นฉบับ', 5, 1,
   1, '3540100567894', DATE_ADD(DATE_SUB(CURDATE(), INTERVAL 2 YEAR), INTERVAL 999 YEAR)),
  (DATE_SUB(CURDATE(), INTERVAL 7 YEAR), 'ข้อมูลประกอบแผนพัฒนาจังหวัด ฉบับเก่า', 'ซีดีและเอกสาร 4 กล่อง', 2, 2,
   2, '3540100456783', DATE_ADD(DATE_SUB(CURDATE(), INTERVAL 7 YEAR), INTERVAL 5 YEAR)),
  (DATE_SUB(CURDATE(), INTERVAL 20 DAY), 'แผนพัฒนาจังหวัดแพร่ (ฉบับทบทวน)', 'ต้นฉบับและสำเนา', 3, 2,
   2, '3540100456783', DATE_ADD(DATE_SUB(CURDATE(), INTERVAL 20 DAY), INTERVAL 10 YEAR));

-- Appointments of the demo executives over the coming weeks; the governor's and the deputy's
-- (Report1) and the permanent secretary's (Report2) fall on the same days, so an agenda prints
-- several groups. Rows without a time are all-day.
INSERT INTO mn_activity_detail (m_id, vstdate, vsttime, activity_list, place_name, units, bodyset_id, join_man,
                                sub_phone, admin_key) VALUES
  (1, CURDATE(), '08:30:00', 'ประชุมหัวหน้าส่วนราชการประจำเดือน', 'ห้องประชุมศาลากลางจังหวัด ชั้น 2', 'สำนักงานจังหวัด', 'เครื่องแบบปกติขาว', 'นายธนากร บุญมา', '054511236', 'นายธนากร บุญมา'),
  (1, CURDATE(), '13:30:00', 'เป็นประธานเปิดงานมหกรรมสินค้า OTOP จังหวัด', 'ลานหน้าศาลากลางจังหวัด', 'สำนักงานพัฒนาชุมชนจังหวัด', 'ชุดผ้าไทย', 'นางสาวพิมพ์ใจ คำดี', '0891234567', 'นายธนากร บุญมา'),
  (2, CURDATE(), '09:00:00', 'ประชุมคณะกรรมการบริหารงานจังหวัดแบบบูรณาการ (ก.บ.จ.)', 'ห้องประชุมพระยาไชยบูรณ์', 'กลุ่มงานยุทธศาสตร์และข้อมูลเพื่อการพัฒนาจังหวัด', 'ชุดสุภาพ', 'นายสมปอง ใจดี', '054511789', 'นางสุภาพร จันทร์เพ็ญ'),
  (3, CURDATE(), '10:00:00', 'ตรวจเยี่ยมการจัดระเบียบชุมชน อำเภอเมือง', 'ที่ว่าการอำเภอเมือง', 'ที่ทำการปกครองจังหวัด', 'เครื่องแบบปกติกากี', 'นายอดิศร แสงทอง', '054511005', NULL),
  (1, DATE_ADD(CURDATE(), INTERVAL 1 DAY), '09:00:00', 'ต้อนรับคณะรัฐมนตรีตรวจราชการ', 'ท่าอากาศยานแพร่', 'สำนักงานจังหวัด', 'เครื่องแบบปกติขาว', 'นายธนากร บุญมา', '054511236', 'นายธนากร บุญมา'),
  (1, DATE_ADD(CURDATE(), INTERVAL 1 DAY), '14:00:00', 'ประชุมคณะกรรมการป้องกันและแก้ไขปัญหาไฟป่าและหมอกควัน', 'ห้องประชุมศาลากลางจังหวัด ชั้น 2', 'สำนักงานป้องกันและบรรเทาสาธารณภัยจังหวัด', 'ชุดปฏิบัติงาน', 'นายวิชัย ป่าไม้', '054511999', 'นายธนากร บุญมา'),
  (2, DATE_ADD(CURDATE(), INTERVAL 1 DAY), '10:30:00', 'มอบถุงยังชีพผู้ประสบภัยหนาว', 'องค์การบริหารส่วนตำบลแม่ยม', 'ที่ทำการปกครองอำเภอเมือง', 'ชุดปฏิบัติงาน', 'นางสาวอรุณี ศรีวงศ์', '0812345678', NULL),
  (3, DATE_ADD(CURDATE(), INTERVAL 1 DAY), '08:00:00', 'พิธีรับมอบรถบรรทุกน้ำ', 'ที่ทำการปกครองจังหวัด', 'ที่ทำการปกครองจังหวัด', 'เครื่องแบบปกติกากี', 'นายอดิศร แสงทอง', '054511005', NULL),
  (1, DATE_ADD(CURDATE(), INTERVAL 3 DAY), NULL, 'ปฏิบัติราชการ ณ กรุงเทพมหานคร (ประชุมผู้ว่าราชการจังหวัดทั่วประเทศ)', 'กระทรวงมหาดไทย', 'กระทรวงมหาดไทย', 'เครื่องแบบปกติขาว', 'นายธนากร บุญมา', '054511236', 'นายธนากร บุญมา'),
  (1, DATE_ADD(CURDATE(), INTERVAL 7 DAY), '09:30:00', 'ประชุมคณะกรรมการพัฒนาคุณภาพชีวิตระดับจังหวัด', 'ห้องประชุมศาลากลางจังหวัด ชั้น 2', 'สำนักงานพัฒนาสังคมและความมั่นคงของมนุษย์จังหวัด', 'ชุดสุภาพ', 'นางรัชนี มีสุข', '054511321', 'นายธนากร บุญมา'),
  (2, DATE_ADD(CURDATE(), INTERVAL 7 DAY), '13:00:00', 'ตรวจติดตามโครงการพัฒนาจังหวัด อำเภอสูงเม่น', 'ที่ว่าการอำเภอสูงเม่น', 'กลุ่มงานยุทธศาสตร์และข้อมูลเพื่อการพัฒนาจังหวัด', 'ชุดปฏิบัติงาน', 'นายสมปอง ใจดี', '054511789', NULL),
  (1, DATE_ADD(CURDATE(), INTERVAL 14 DAY), '10:00:00', 'พิธีถวายพระพรชัยมงคล', 'หอประชุมจังหวัด', 'สำนักงานวัฒนธรรมจังหวัด', 'เครื่องแบบปกติขาว ไว้ทุกข์', 'นางสาวพิมพ์ใจ คำดี', '0891234567', 'นายธนากร บุญมา'),
  (3, DATE_ADD(CURDATE(), INTERVAL 14 DAY), '09:00:00', 'ประชุมกำนันผู้ใหญ่บ้านประจำเดือน', 'หอประชุมอำเภอเมือง', 'ที่ทำการปกครองจังหวัด', 'เครื่องแบบปกติกากี', 'นายอดิศร แสงทอง', '054511005', NULL);

-- BEGIN salary accounts (written by hand for the member form)
-- Salary-slip accounts of the demo staff of the salary demo (same citizen numbers), with their change log. Accounts whose password is
-- NULL here are on the default password: scripts/run.sh gives them the deployment's default hash
-- (and writes it into df_pwd row 1); the others changed their password in the portal. Staff 5 also
-- keeps an old, cancelled account under the same citizen number.
INSERT INTO users (user_id, user_name, user_cid, user_email, user_password, user_created_at, user_admin, user_admin_type) VALUES
  (1, 'นางสุภาพร จันทร์เพ็ญ', '3540100007007', 'staff01@korvalin.go.th', NULL, '2026-10-01 09:00:00', '1', 'admin'),
  (2, 'นายประเสริฐ วงศ์ใหญ่', '3540100007376', 'staff02@korvalin.go.th', NULL, '2026-10-01 09:00:00', '1', 'user'),
  (3, 'นางสาวกนกวรรณ แก้วมณี', '3540100007741', 'staff03@korvalin.go.th', '$2y$10$gdSGp3Wh0AqV0F/Au/uCve75kYEl74CCZr1Ccls/mgutXIbbRytDG', '2026-10-01 09:00:00', '1', 'user'),
  (4, 'นายธนากร บุญมา', '3540100008119', 'staff04@korvalin.go.th', NULL, '2026-10-01 09:00:00', '1', 'user'),
  (5, 'นางวิไลวรรณ ทองคำ', '3540100008488', 'staff05@korvalin.go.th', '$2y$10$ECf0QnPc8pIe2mX0O4TLh.g8.tdbqdo.jT1cbzh3BDJAIi3mzGjFy', '2026-10-01 09:00:00', '1', 'user'),
  (6, 'นายสมชาย ศรีสุวรรณ', '3540100008852', 'staff06@korvalin.go.th', NULL, '2026-10-01 09:00:00', '1', 'user'),
  (7, 'นางสาวพิมพ์ชนก สายทอง', '3540100009221', 'staff07@korvalin.go.th', NULL, '2026-10-01 09:00:00', '1', 'user'),
  (8, 'นายอนุชา ปัญญาดี', '3540100009590', 'staff08@korvalin.go.th', '$2y$10$V7GCXIPoskvRaJtX5gTKPeIYNCdXsF9C.Zwb3Bth1k2av/PtF8mMq', '2026-10-01 09:00:00', '1', 'user'),
  (9, 'นางสาวศิริพร อินทร์แก้ว', '3540100009964', 'staff09@korvalin.go.th', NULL, '2026-10-01 09:00:00', '1', 'user'),
  (10, 'นายวีระพงษ์ ใจเย็น', '3540100010334', 'staff10@korvalin.go.th', NULL, '2026-10-01 09:00:00', '1', 'user'),
  (11, 'นางรัตนา คำแสน', '3540100010709', 'staff11@korvalin.go.th', '$2y$10$cYSeWxcnpGvM4G7qtKWxoeluBvt2tpRPqkc75iynWnRD9.zAehJgG', '2026-10-01 09:00:00', '1', 'user'),
  (12, 'นางสาวณัฐธิดา มาลัยทอง', '3540100011071', 'staff12@korvalin.go.th', NULL, '2026-10-01 09:00:00', '1', 'user'),
  (13, 'นายกิตติพงษ์ เรือนคำ', '3540100011446', 'staff13@korvalin.go.th', NULL, '2026-10-01 09:00:00', '1', 'user'),
  (14, 'นางจันทร์เพ็ญ สิทธิวงศ์', '3540100011811', 'staff14@korvalin.go.th', '$2y$10$fIPncen9YDdI5W/dSyY8y.l5/boYgGL6uOxkeox5e.m3MwJ7hIhKy', '2026-10-01 09:00:00', '1', 'user'),
  (15, 'ว่าที่ร้อยตรีชยพล ศรีวิชัย', '3540100012183', 'staff15@korvalin.go.th', NULL, '2026-10-01 09:00:00', '1', 'user'),
  (16, 'นายสุรเชษฐ์ ขันคำ', '3540100012558', 'staff16@korvalin.go.th', NULL, '2026-10-01 09:00:00', '98', 'user'),
  (17, 'นางสาวอรอุมา ชัยมงคล', '3540100012922', 'staff17@korvalin.go.th', NULL, '2026-10-01 09:00:00', '1', 'user'),
  (18, 'นางบุษบา ธรรมวงศ์', '3540100013295', 'staff18@korvalin.go.th', NULL, '2026-10-01 09:00:00', '1', 'user'),
  (19, 'นางวิไลวรรณ ทองคำ (บัญชีเดิม)', '3540100008488', 'old.staff05@korvalin.go.th', '$2y$10$mnOEFFrfJf8hAYn3E/nYb.Ie.kWUdw2Qns11X0YYfjAxby0DhfpRW', '2025-04-01 09:00:00', '99', 'user');
INSERT INTO chang_log (admin_cid, user_cid, action_list, vst_log) VALUES
  ('3540100234561', '3540100007007', 'admin', '2026-10-01 09:15:00'),
  ('3540100234561', '3540100007741', 'reset password', '2026-10-02 10:03:00'),
  ('3540100234561', '3540100008488', 'reset password', '2026-10-02 10:05:00'),
  ('3540100234561', '3540100009590', 'reset password', '2026-10-02 10:08:00'),
  ('3540100234561', '3540100010709', 'reset password', '2026-10-02 10:11:00'),
  ('3540100234561', '3540100011811', 'reset password', '2026-10-02 10:14:00'),
  ('3540100234561', '3540100008488', 'ยกเลิกการใช้งาน', '2026-10-01 09:20:00'),
  ('3540100234561', '3540100012558', 'ระงับการใช้งานชั่วคราว', '2026-11-20 14:05:00'),
  ('3540100234561', '3540100009590', 'reset password', '2026-11-25 11:30:00');
-- END salary accounts
