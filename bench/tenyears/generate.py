#!/usr/bin/env python3
"""Writes the rows of a database shaped like YEARS years of one provincial office, as tab-separated
files in tis620 for LOAD DATA (one file per table, named after it), into FOLDER.

    generate.py YEARS FOLDER

Each year is generated from its own seed, so the last year is the same row for row whatever YEARS
is: a path whose result covers one month or one day returns the same rows at 1 and at 10 years,
and only the history around it differs. The last year ends in December 2026 (BE 2569); December's
salary rows are normalised and waiting for publication, every earlier month is published.

A year holds: 24,000 salary rows (2,000 members by 12 months) in slip_data and as many published in
apr_horizontal (less the waiting month), 10,000 requisition lines from 1,000 lots, 5,000 stored
documents, 2,000 appointments and 1,000 projects. Names are Thai, citizen numbers have 13 digits
with their check digit.
"""
import os
import random
import sys

LAST_YEAR = 2026
MEMBERS = 2000
WORK_GROUPS = 20
ITEMS = 200
EXECUTIVES = 10
LOTS_PER_YEAR = 1000
LINES_PER_YEAR = 10000
DOCUMENTS_PER_YEAR = 5000
APPOINTMENTS_PER_YEAR = 2000
PROJECTS_PER_YEAR = 1000

PREFIXES = ["นาย", "นาง", "นางสาว"]
FIRST_NAMES = [
    "สมชาย", "สมศรี", "ประเสริฐ", "วิไลวรรณ", "สุรชัย", "กาญจนา", "ธนพล", "พรทิพย์", "อนุชา", "ศิริพร",
    "ชัยวัฒน์", "นภาพร", "วีระพงษ์", "รัตนา", "สุนทร", "มาลัย", "ปรีชา", "จันทร์เพ็ญ", "เกียรติศักดิ์", "อรุณี",
    "ณัฐวุฒิ", "ปิยะนุช", "บุญเลิศ", "สุภาพร", "ทองใบ", "อัญชลี", "วรวิทย์", "เพ็ญศรี", "ไพโรจน์", "ดวงใจ",
]
LAST_NAMES = [
    "ใจดี", "ศรีสุข", "บุญมา", "แก้วประเสริฐ", "ทองคำ", "วงศ์สวัสดิ์", "สุขสวัสดิ์", "พรหมมา", "รุ่งเรือง",
    "ชัยมงคล", "ศรีวงศ์", "อินทร์แก้ว", "ปัญญาดี", "มั่นคง", "สายทอง", "เพชรรัตน์", "นาคสุข", "จันทร์หอม",
    "พึ่งทอง", "บัวแก้ว", "ประจำถิ่น", "ลือชา", "ศักดิ์สิทธิ์", "โพธิ์ทอง", "แสงอรุณ",
]
DIVISIONS = [
    "สำนักงานจังหวัด", "กลุ่มงานยุทธศาสตร์และข้อมูลเพื่อการพัฒนาจังหวัด", "กลุ่มงานบริหารทรัพยากรบุคคล",
    "กลุ่มงานอำนวยการ", "กลุ่มงานการเงินและบัญชี", "กลุ่มงานพัสดุ", "กลุ่มงานตรวจสอบภายใน",
    "กลุ่มงานนิติการ", "กลุ่มงานประชาสัมพันธ์", "กลุ่มงานข้อมูลสารสนเทศ",
]
MONTH_NAMES = ["มกราคม", "กุมภาพันธ์", "มีนาคม", "เมษายน", "พฤษภาคม", "มิถุนายน", "กรกฎาคม",
               "สิงหาคม", "กันยายน", "ตุลาคม", "พศจิกายน", "ธันวาคม"]
ITEM_WORDS = ["กระดาษ A4", "ปากกาลูกลื่น", "แฟ้มเอกสาร", "ลวดเย็บกระดาษ", "ซองจดหมาย", "หมึกพิมพ์",
              "เทปกาว", "คลิปหนีบกระดาษ", "สมุดบันทึก", "ดินสอ"]
PLACES = ["ศาลากลางจังหวัด", "ห้องประชุมชั้น 3", "หอประชุมอำเภอเมือง", "โรงเรียนประจำจังหวัด", "วัดกลาง"]
ACTIVITIES = ["ประชุมคณะกรมการจังหวัด", "ตรวจเยี่ยมพื้นที่", "เปิดงานกาชาด", "รับเสด็จ", "ประชุมหัวหน้าส่วนราชการ"]
# Every salary column of slip_data after the bank's; the ones with a 50-character label column
# in the published table hold text, the others amounts.
LABEL_COLUMNS = {34, 36, 38, 40, 60, 62, 64, 66, 68, 70, 72, 74}
AMOUNT_COLUMNS = [c for c in range(14, 79) if c not in LABEL_COLUMNS]


def citizen_number(rng):
    digits = [rng.randint(1, 8)] + [rng.randint(0, 9) for _ in range(11)]
    check = (11 - sum(d * (13 - i) for i, d in enumerate(digits)) % 11) % 10
    return "".join(map(str, digits)) + str(check)


def cell(value):
    if value is None:
        return "\\N"
    return str(value).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


class Table:
    def __init__(self, folder, name):
        self.file = open(os.path.join(folder, name + ".tsv"), "wb")

    def row(self, *values):
        self.file.write(("\t".join(cell(v) for v in values) + "\n").encode("tis-620"))

    def close(self):
        self.file.close()


def main():
    years, folder = int(sys.argv[1]), sys.argv[2]
    if not 1 <= years <= 10:
        sys.exit("YEARS: 1 to 10")
    os.makedirs(folder, exist_ok=True)
    fixed = random.Random(1)

    # What every year shares: the office's people, work groups, items and executives.
    members = []
    for i in range(MEMBERS):
        members.append((citizen_number(fixed), fixed.choice(PREFIXES), fixed.choice(FIRST_NAMES),
                        fixed.choice(LAST_NAMES), DIVISIONS[i % len(DIVISIONS)],
                        "%03d" % fixed.randint(0, 999), "%010d" % fixed.randint(0, 9999999999)))
    t = Table(folder, "organize_list")
    t.row(1, "สำนักงานจังหวัดตัวอย่าง", "สนจ.")
    t.close()
    t = Table(folder, "organize_sub_list")
    for g in range(1, WORK_GROUPS + 1):
        t.row(g, 1, "กลุ่ม %d" % g, DIVISIONS[g % len(DIVISIONS)] + " %d" % g)
    t.close()
    t = Table(folder, "user_regist")
    for i, m in enumerate(members[:200]):
        t.row(i + 1, m[0], m[1] + m[2] + " " + m[3], "เจ้าพนักงานธุรการ", 1, None, None, None, "Y",
              "member%d" % (i + 1), None, None, 1, i % WORK_GROUPS + 1, None)
    t.close()
    t = Table(folder, "product_group")
    for g in range(1, 11):
        t.row(g, "หมวด %s" % ITEM_WORDS[g - 1], "Y")
    t.close()
    t = Table(folder, "product_main_list")
    for p in range(1, ITEMS + 1):
        t.row(p, (p - 1) % 10 + 1, "%s แบบ %d" % (ITEM_WORDS[(p - 1) % 10], p), "ชิ้น", "Y")
    t.close()
    t = Table(folder, "mn_items")
    for e in range(1, EXECUTIVES + 1):
        t.row(e, members[e][1] + members[e][2] + " " + members[e][3], "รองผู้ว่าราชการจังหวัด",
              "รองผู้ว่าราชการจังหวัดตัวอย่าง", e, "Report1" if e <= 6 else "Report2", "Y", None)
    t.close()
    t = Table(folder, "mn_numb")
    for e in range(1, EXECUTIVES + 1):
        t.row(e, "ลำดับ %d" % e)
    t.close()
    t = Table(folder, "doc_type")
    for d in range(1, 11):
        t.row(d, "หนังสือประเภท %d" % d, d % 5 + 1)
    t.close()
    t = Table(folder, "doc_room")
    for r in range(1, 6):
        t.row(r, "ห้องเก็บเอกสาร %d" % r, "Yes")
    t.close()
    t = Table(folder, "users")
    for i, m in enumerate(members):
        t.row(i + 1, m[1] + m[2] + " " + m[3], m[0], "member%d@example.org" % (i + 1), None, None,
              "2017-01-01 08:00:00", "1", "user")
    t.close()

    slip = Table(folder, "slip_data")
    published = Table(folder, "apr_horizontal")
    lots = Table(folder, "opitems")
    lines = Table(folder, "opitems_order")
    documents = Table(folder, "doc_regist")
    appointments = Table(folder, "mn_activity_detail")
    projects = Table(folder, "regist_project")
    lot_groups = {}
    for year in range(LAST_YEAR - years + 1, LAST_YEAR + 1):
        rng = random.Random(year)
        be = str(year + 543)
        # Each year's keys are where they would be among ten years, so a year's rows are the same
        # rows, keys included, whatever YEARS is.
        n = year - (LAST_YEAR - 9)
        slip_id = published_id = n * 12 * MEMBERS
        lot_id, line_id = n * LOTS_PER_YEAR, n * LINES_PER_YEAR
        document_id, appointment_id = n * DOCUMENTS_PER_YEAR, n * APPOINTMENTS_PER_YEAR
        project_id = n * PROJECTS_PER_YEAR
        for month in range(1, 13):
            waiting = year == LAST_YEAR and month == 12
            for m in members:
                amounts = {c: "%.2f" % (rng.randint(0, 5000) if c > 14 else rng.randint(15000, 60000))
                           for c in AMOUNT_COLUMNS}
                labels = {c: "" for c in LABEL_COLUMNS}
                slip_id += 1
                values = [amounts.get(c, labels.get(c)) for c in range(14, 80)]
                slip.row(slip_id, be, "%02d" % month, m[0], m[1], m[2], m[3], "กระทรวงมหาดไทย", m[4],
                         "06", "ธนาคารกรุงไทย", "0" + m[5], "สาขา " + m[5], m[6], *values,
                         "Y" if waiting else "A")
                if waiting:
                    continue
                published_id += 1
                pvalues = [amounts.get(c, labels.get(c)) for c in range(14, 79)]
                published.row(published_id, MONTH_NAMES[month - 1], be, "%02d" % month, m[0], m[1], m[2],
                              m[3], "กระทรวงมหาดไทย", m[4], "06", "ธนาคารกรุงไทย", m[5][:4], "สาขา " + m[5],
                              m[6], *pvalues, "", "นายผู้ลงนาม ตัวอย่าง", "ผู้อำนวยการกองคลัง", None)
        first_lot = lot_id + 1
        for _ in range(LOTS_PER_YEAR):
            lot_id += 1
            lot_groups[lot_id] = rng.randint(1, WORK_GROUPS)
            lots.row(lot_id, lot_groups[lot_id], rng.randint(1, ITEMS), members[0][0],
                     "%d-%02d-%02d" % (year, rng.randint(1, 12), rng.randint(1, 28)), 100,
                     "ร้านค้าตัวอย่าง", year + 543, "%d.00" % rng.randint(100, 5000),
                     "%d-01-01 00:00:00" % year)
        year_lots = {}
        for lot in range(first_lot, lot_id + 1):
            year_lots.setdefault(lot_groups[lot], []).append(lot)
        for n in range(LINES_PER_YEAR):
            # A batch of five lines: one requester of one work group on one day.
            if n % 5 == 0:
                line_id_batch = n // 5
                month = n * 12 // LINES_PER_YEAR + 1
                day = "%d-%02d-%02d" % (year, month, rng.randint(1, 28))
                group = rng.choice(sorted(year_lots))
                requester = members[rng.randint(0, 199)][0]
                open_batch = year == LAST_YEAR and month == 12
            line_id += 1
            lines.row(line_id, "%d%02d%05d" % (year, month, line_id_batch), day, group, requester,
                      rng.choice(year_lots[group]), 1, None if open_batch else members[1][0],
                      None if open_batch else day)
        for _ in range(DOCUMENTS_PER_YEAR):
            document_id += 1
            day = "%d-%02d-%02d" % (year, rng.randint(1, 12), rng.randint(1, 28))
            keep = rng.randint(1, 5)
            documents.row(document_id, day, "หนังสือที่ มท %04d/%d" % (rng.randint(1, 9999), year + 543),
                          "เรื่องการดำเนินงานของกลุ่มงาน", rng.randint(1, 10), rng.randint(1, 5),
                          rng.randint(1, WORK_GROUPS), members[rng.randint(0, 199)][0],
                          "%d%s" % (year + keep, day[4:]))
        for _ in range(APPOINTMENTS_PER_YEAR):
            appointment_id += 1
            appointments.row(appointment_id, rng.randint(1, EXECUTIVES),
                             "%d-%02d-%02d" % (year, rng.randint(1, 12), rng.randint(1, 28)),
                             "%02d:%02d:00" % (rng.randint(8, 16), rng.choice([0, 30])),
                             rng.choice(ACTIVITIES), rng.choice(PLACES), "สำนักงานจังหวัด", "ชุดปกติ",
                             "นายผู้ติดตาม", "0812345678", "0898765432", "admin")
        for _ in range(PROJECTS_PER_YEAR):
            project_id += 1
            budget = [rng.randint(0, 5) * 100000 for _ in range(5)]
            projects.row(project_id, be, "โครงการพัฒนาแหล่งน้ำ หมู่ที่ %d" % rng.randint(1, 20),
                         "บ้านตัวอย่าง", str(rng.randint(1, 20)), "10", "01", "01", "ที่สาธารณะ",
                         "งบพัฒนาจังหวัด", "1", "1.1", *budget, sum(budget), "ที่ทำการปกครองจังหวัด",
                         "Y", None, None, None)
    for t in (slip, published, lots, lines, documents, appointments, projects):
        t.close()


if __name__ == "__main__":
    main()
