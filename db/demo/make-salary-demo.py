#!/usr/bin/env python3
"""Writes the salary demo: the December 2569 workbook of a provincial office's staff
(salary-2569-12.xls, sheet "data", Column1 to Column79; made by LibreOffice from CSV text, so it is
a spreadsheet program's file), two payer signatures as PNG pictures, and the salary section of
../demo.sql: the signatures (the earlier one retired) and November 2569 already published.
Run from this folder: python3 make-salary-demo.py  (needs soffice). Fixed data: the same output each run."""
import csv, os, re, shutil, struct, subprocess, tempfile, zlib, math

HERE = os.path.dirname(os.path.abspath(__file__))
TEXT = set(range(1, 14)) | {34, 36, 38, 40, 60, 62, 64, 66, 68, 70, 72, 74, 79}
HEADER = [f"Column{n}" for n in range(1, 80)]
MINISTRY = "กระทรวงมหาดไทย"
BANKS = [("06", "ธนาคารกรุงไทย", "0521", "สาขาแพร่"), ("06", "ธนาคารกรุงไทย", "0524", "สาขาเด่นชัย"),
         ("02", "ธนาคารกรุงเทพ", "0430", "สาขาแพร่"), ("14", "ธนาคารไทยพาณิชย์", "0583", "สาขาแพร่"),
         ("04", "ธนาคารกสิกรไทย", "0716", "สาขาถนนเจริญเมือง แพร่")]
DIVISIONS = ["กลุ่มงานบริหารทั่วไป", "กลุ่มงานยุทธศาสตร์และข้อมูลเพื่อการพัฒนาจังหวัด",
             "กลุ่มงานข้อมูลสารสนเทศและการสื่อสาร", "กลุ่มงานอำนวยการ", "กลุ่มงานพัฒนายุทธศาสตร์จังหวัด",
             "กลุ่มงานติดตามและประเมินผล"]
# prefix, first name, last name, division, salary (baht), position allowance, compensation 1-7,
# cooperative, housing loan
STAFF = [
    ("นาง", "สุภาพร", "จันทร์เพ็ญ", 0, 58390, 10000, 0, 5000, 12000),
    ("นาย", "ประเสริฐ", "วงศ์ใหญ่", 2, 38750, 3500, 0, 3000, 0),
    ("นางสาว", "กนกวรรณ", "แก้วมณี", 0, 24110, 0, 1500, 1500, 0),
    ("นาย", "ธนากร", "บุญมา", 0, 17560, 0, 2000, 1000, 0),
    ("นาง", "วิไลวรรณ", "ทองคำ", 1, 45620, 5600, 0, 4000, 8500),
    ("นาย", "สมชาย", "ศรีสุวรรณ", 1, 32980, 3500, 0, 2000, 0),
    ("นางสาว", "พิมพ์ชนก", "สายทอง", 1, 21650, 0, 1500, 1200, 0),
    ("นาย", "อนุชา", "ปัญญาดี", 2, 29340, 0, 1500, 2000, 6500),
    ("นางสาว", "ศิริพร", "อินทร์แก้ว", 2, 19860, 0, 2000, 800, 0),
    ("นาย", "วีระพงษ์", "ใจเย็น", 3, 41230, 5600, 0, 3500, 0),
    ("นาง", "รัตนา", "คำแสน", 3, 35480, 3500, 0, 2500, 7200),
    ("นางสาว", "ณัฐธิดา", "มาลัยทอง", 3, 18290, 0, 2000, 600, 0),
    ("นาย", "กิตติพงษ์", "เรือนคำ", 4, 27620, 0, 1500, 1500, 0),
    ("นาง", "จันทร์เพ็ญ", "สิทธิวงศ์", 4, 39910, 3500, 0, 3000, 9800),
    ("ว่าที่ร้อยตรี", "ชยพล", "ศรีวิชัย", 4, 22870, 0, 1500, 1000, 0),
    ("นาย", "สุรเชษฐ์", "ขันคำ", 5, 33450, 3500, 0, 2000, 0),
    ("นางสาว", "อรอุมา", "ชัยมงคล", 5, 25730, 0, 1500, 1500, 4300),
    ("นาง", "บุษบา", "ธรรมวงศ์", 5, 16440, 0, 2000, 500, 0),
]
PAYERS = [("นายวิชัย ธนพัฒน์", "คลังจังหวัดแพร่"), ("นางสาวรุ่งนภา ศรีประเสริฐ", "คลังจังหวัดแพร่")]


def cid(i):
    digits = [3, 5, 4, 0, 1, 0, 0] + [int(c) for c in f"{700 + i * 37:05d}"]
    check = (11 - sum(d * (13 - k) for k, d in enumerate(digits)) % 11) % 10
    return "".join(map(str, digits)) + str(check)


def tax(monthly):
    """Withholding on a year's salary less the usual allowances, by the Thai brackets, per month."""
    income = monthly * 12 - min(monthly * 12 * 0.5, 100000) - 60000 - monthly * 12 * 0.03
    steps = [(150000, 0), (300000, 0.05), (500000, 0.10), (750000, 0.15), (1000000, 0.20)]
    due, low = 0.0, 0
    for high, rate in steps:
        if income > low:
            due += (min(income, high) - low) * rate
        low = high
    return int(round(due / 12 * 100))  # satang


def slip(i, person, month_bonus):
    """The 79 cells of one person (amounts in satang) and the amounts by column number."""
    pname, fname, lname, div, salary, allowance, comp, coop, housing = person
    bank = BANKS[i % len(BANKS)]
    money = {n: 0 for n in range(14, 80) if n not in TEXT}
    money[14] = salary * 100
    money[16] = allowance * 100
    money[24] = allowance * 100 if allowance >= 5600 else 0  # executives: compensation equal to it
    money[28] = comp * 100
    money[42] = month_bonus * 100 if i % 5 == 0 else 0  # other receipts for a few
    money[43] = sum(money[n] for n in (14, 16, 24, 28, 42))
    money[44] = tax(salary + allowance)
    money[46] = coop * 100
    money[48] = salary * 3  # 3 % of the salary, in satang
    money[50] = housing * 100
    money[57] = 10000
    money[58] = 12000 + (i % 3) * 1000
    money[61] = 35000 if i % 4 == 1 else 0
    money[77] = sum(money[n] for n in (44, 46, 48, 50, 57, 58, 61))
    money[78] = money[43] - money[77]
    texts = {34: "", 36: "", 38: "", 40: "", 60: "ค่าบ้านพักราชการ" if i % 4 == 1 else "",
             62: "", 64: "", 66: "", 68: "", 70: "", 72: "", 74: "", 79: f"PR{i + 1:06d}"}
    return (pname, fname, lname, DIVISIONS[div], bank), money, texts


def workbook_row(year, month, i, person):
    (pname, fname, lname, department, bank), money, texts = slip(i, person, 1200)
    cells = [year, month, cid(i), pname, fname, lname, MINISTRY, department, *bank, f"{i * 7919 % 10**10:010d}"]
    for n in range(14, 80):
        cells.append(texts[n] if n in TEXT else str(money[n]))
    return cells


def write_workbook(name, rows):
    tmp = tempfile.mkdtemp()
    try:
        src = os.path.join(tmp, "data.csv")
        with open(src, "w", encoding="utf-8", newline="") as f:
            w = csv.writer(f)
            w.writerow(HEADER)
            w.writerows(rows)
        formats = "/".join(f"{n}/{2 if n in TEXT else 1}" for n in range(1, 80))
        subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{tmp}/profile",
                        "--infilter=CSV:44,34,76,1," + formats, "--convert-to", "xls",
                        "--outdir", tmp, src], check=True, capture_output=True)
        shutil.move(os.path.join(tmp, "data.xls"), os.path.join(HERE, name))
    finally:
        shutil.rmtree(tmp)


def png(width, height, strokes, seed):
    """A handwritten-looking signature: dark blue strokes on white, as a small PNG."""
    ink = [[0] * width for _ in range(height)]
    for stroke in strokes:
        for k in range(len(stroke) - 1):
            (x0, y0), (x1, y1) = stroke[k], stroke[k + 1]
            steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
            for s in range(steps + 1):
                x = x0 + (x1 - x0) * s / steps
                y = y0 + (y1 - y0) * s / steps
                for dx in (-1, 0, 1):
                    for dy in (-1, 0, 1):
                        px, py = int(x + dx), int(y + dy)
                        if 0 <= px < width and 0 <= py < height:
                            ink[py][px] = 1
    raw = b"".join(b"\x00" + bytes(c for v in row for c in ((0x1a, 0x2a, 0x6c) if v else (255, 255, 255)))
                   for row in ink)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def signature(seed):
    strokes = []
    x = 14
    for word in range(2):
        pts = []
        for t in range(60):
            a = t / 59
            pts.append((x + a * 120, 50 + 22 * math.sin(a * (7 + seed) * math.pi + word) * (1 - a * 0.4)
                        - 10 * math.cos(a * 3 * math.pi * (1 + seed * 0.3))))
        strokes.append(pts)
        x += 135
    strokes.append([(20, 80), (140 + 30 * seed, 74), (280, 82)])  # the underline
    return png(300, 100, strokes, seed)


def sql_str(v):
    return "'" + v.replace("\\", "\\\\").replace("'", "''") + "'"


def demo_sql(signatures):
    year, month, month_name = "2569", "11", "พศจิกายน"
    lines = ["-- BEGIN salary demo (written by db/demo/make-salary-demo.py)",
             "-- The payer's signatures: the earlier one retired, the later one current. November 2569 is",
             "-- published (slip_data in \"A\", apr_horizontal with the current signature); December 2569 waits",
             "-- in db/demo/salary-2569-12.xls for the import.",
             "INSERT INTO h_slip_sign (id, full_name, position_name, sign_img, use_status, d_update) VALUES"]
    lines.append(f"  (1, {sql_str(PAYERS[0][0])}, {sql_str(PAYERS[0][1])}, x'{signatures[0].hex().upper()}', 'N', "
                 "'2025-09-30 16:20:00'),")
    lines.append(f"  (2, {sql_str(PAYERS[1][0])}, {sql_str(PAYERS[1][1])}, x'{signatures[1].hex().upper()}', 'Y', "
                 "'2025-10-01 09:05:00');")
    cols = ["pay_year", "pay_month", "cid", "pname", "fname", "lname", "ministry", "department", "bank_hcode",
            "bank_hname", "bank_scode", "bank_sname", "bank_sn"] + [f"mn_{n}" for n in range(14, 80)]
    staged, published = [], []
    for i, person in enumerate(STAFF):
        (pname, fname, lname, department, bank), money, texts = slip(i, person, 800)
        head = [year, month, cid(i), pname, fname, lname, MINISTRY, department, *bank, f"{i * 7919 % 10**10:010d}"]
        values = [sql_str(v) for v in head]
        pub = [sql_str(month_name)] + [sql_str(v) for v in head]
        for n in range(14, 80):
            if n in TEXT:
                values.append(sql_str(texts[n]))
                pub.append(sql_str(texts[n]))
            else:
                values.append(sql_str(f"{money[n] // 100}.{money[n] % 100:02d}"))
                pub.append(f"{money[n] // 100}.{money[n] % 100:02d}")
        staged.append("  (" + ", ".join(values) + ", 'A')")
        published.append("  (" + ", ".join(pub) + f", {sql_str(PAYERS[1][0])}, {sql_str(PAYERS[1][1])}, "
                         f"x'{signatures[1].hex().upper()}')")
    lines.append("INSERT INTO slip_data (" + ", ".join(cols) + ", chk_score) VALUES")
    lines.append(",\n".join(staged) + ";")
    lines.append("INSERT INTO apr_horizontal (pay_month_name, " + ", ".join(cols) +
                 ", h_name, h_position, h_signature) VALUES")
    lines.append(",\n".join(published) + ";")
    lines.append("-- END salary demo")
    return "\n".join(lines) + "\n"


def main():
    signatures = [signature(0), signature(1)]
    for k, data in enumerate(signatures, 1):
        with open(os.path.join(HERE, f"signature-{k}.png"), "wb") as f:
            f.write(data)
    write_workbook("salary-2569-12.xls", [workbook_row("2569", "12", i, p) for i, p in enumerate(STAFF)])
    demo = os.path.join(HERE, "..", "demo.sql")
    with open(demo, encoding="utf-8") as f:
        text = f.read()
    section = demo_sql(signatures)
    pattern = re.compile(r"-- BEGIN salary demo.*?-- END salary demo\n", re.S)
    text = pattern.sub(lambda _: section, text) if pattern.search(text) else text.rstrip("\n") + "\n\n" + section
    with open(demo, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
