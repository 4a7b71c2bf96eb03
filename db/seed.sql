-- Deployment data: what every installation starts with.
SET NAMES utf8mb4;

INSERT INTO tmp_sql (tmp_id) VALUES (1);

-- Administrators see every system (9 rows), staff the supplies with dispensing and the
-- appointments (5 rows), users the documents (3 rows).
INSERT INTO log_chk (type, log_menu) VALUES
  ('admin', 'ระบบวัสดุสำนักงาน'), ('admin', 'บันทึกจ่าย วัสดุสำนักงาน'), ('admin', 'ระบบเงินเดือน'),
  ('admin', 'ระบบนัด/วาระงาน'), ('admin', 'ระบบจัดการเอกสาร'), ('admin', 'ทำเนียบหัวหน้าส่วน'),
  ('admin', 'ระบบงานทะเบียน'), ('admin', 'ลงทะเบียน สมาชิก'), ('admin', 'ลงทะเบียน หน่วยงาน'),
  ('staff', 'ระบบวัสดุสำนักงาน'), ('staff', 'บันทึกจ่าย วัสดุสำนักงาน'), ('staff', 'ระบบนัด/วาระงาน'),
  ('staff', 'ระบบจัดการเอกสาร'), ('staff', 'รายงานการเบิก-จ่าย'),
  ('user', 'ระบบจัดการเอกสาร'), ('user', 'ทะเบียน การจัดเก็บ'), ('user', 'ประเภท การจัดเก็บ');

INSERT INTO position_list (position_name) VALUES
  ('ข้าราชการ'), ('พนักงานราชการ'), ('ลูกจ้างประจำ'), ('พนักงานจ้างเหมาบริการ');

INSERT INTO mn_numb (m_numb, m_numb_name) VALUES
  (1, 'ผู้ว่าราชการจังหวัด'), (2, 'รองผู้ว่าราชการจังหวัด'), (3, 'ปลัดจังหวัด'),
  (4, 'หัวหน้าสำนักงานจังหวัด'), (5, 'หัวหน้าส่วนราชการ');
