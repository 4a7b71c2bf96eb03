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

-- Salary-slip account statuses; month names exactly as slips store them (month 11 included).
INSERT INTO user_admin (user_admin_id, user_admin_name, user_admin_status) VALUES
  ('1', 'ใช้งาน', 'Y'), ('98', 'ระงับการใช้งานชั่วคราว', 'Y'), ('99', 'ยกเลิกการใช้งาน', 'Y');
INSERT INTO list_month (month_id, pay_month_name) VALUES
  (1, 'มกราคม'), (2, 'กุมภาพันธ์'), (3, 'มีนาคม'), (4, 'เมษายน'), (5, 'พฤษภาคม'), (6, 'มิถุนายน'),
  (7, 'กรกฎาคม'), (8, 'สิงหาคม'), (9, 'กันยายน'), (10, 'ตุลาคม'), (11, 'พศจิกายน'), (12, 'ธันวาคม');
