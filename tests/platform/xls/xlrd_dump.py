#!/usr/bin/python3
"""Usage: xlrd_dump.py WORKBOOK...

Writes, as one JSON object on standard output, every worksheet of each workbook as xlrd (python3-xlrd
1.2.0, which reads .xls and .xlsx) reads it, for the workbook reader's tests to compare cell by cell:

  {"workbooks": {PATH: {"datemode": 0|1, "sheets": [{"name", "rows", "columns",
                                                      "cells": [[row, column, ctype, value], ...]}]}
                 or PATH: {"error": "why xlrd cannot read it"}}}

Rows and columns count from 0. Only cells holding something are listed: xlrd's empty and blank cells
and empty or missing texts, which the reader gives as null, are left out. ctype is xlrd's (1 text, 2 number,
3 date, 4 boolean, 5 error) and value is the text, the number as float.hex (so that it compares
exactly), the boolean 0 or 1, or the error's code. A date is the serial day of the 1900 date system:
a 1904 workbook's serial plus 1462, the same instant as the reader gives.

Exit status 3 when xlrd is not installed, which the tests tell from a failure.
"""
import json
import sys

try:
    import xlrd
except ImportError:
    sys.stderr.write("python3-xlrd is not installed (apt-get install python3-xlrd)\n")
    sys.exit(3)

# Days from 1899-12-30 to 1904-01-01: a 1904 workbook's serial plus this is the 1900 serial.
DAYS_1904 = 1462.0


def value_of(ctype, value, datemode):
    if ctype == xlrd.XL_CELL_NUMBER:
        return float(value).hex()
    if ctype == xlrd.XL_CELL_DATE:
        serial = float(value)
        return (serial + DAYS_1904 if datemode == 1 else serial).hex()
    if ctype in (xlrd.XL_CELL_BOOLEAN, xlrd.XL_CELL_ERROR):
        return int(value)
    return value


def dump(path):
    # xlrd writes its notes to the log file, stdout unless told: keep them off the JSON.
    book = xlrd.open_workbook(path, logfile=sys.stderr, verbosity=0)
    sheets = []
    for sheet in book.sheets():
        cells = []
        for r in range(sheet.nrows):
            for c in range(sheet.row_len(r)):
                cell = sheet.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                # An .xlsx text cell without a value (t="str" and no <v>) comes as None.
                if cell.ctype == xlrd.XL_CELL_TEXT and not cell.value:
                    continue
                cells.append([r, c, cell.ctype, value_of(cell.ctype, cell.value, book.datemode)])
        sheets.append({"name": sheet.name, "rows": sheet.nrows, "columns": sheet.ncols, "cells": cells})
    return {"datemode": book.datemode, "sheets": sheets}


def main(paths):
    workbooks = {}
    for path in paths:
        try:
            workbooks[path] = dump(path)
        except Exception as e:  # any refusal of xlrd's is reported for that workbook alone
            workbooks[path] = {"error": "%s: %s" % (type(e).__name__, e)}
    json.dump({"workbooks": workbooks}, sys.stdout, ensure_ascii=True)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1:]))
