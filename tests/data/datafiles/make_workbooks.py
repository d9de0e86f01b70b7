#!/usr/bin/env python3
"""Writes the small .xlsx workbooks of the data-reader tests (python3's own
zipfile; no other package). Run from this folder: python3 make_workbooks.py"""
import zipfile
from xml.sax.saxutils import escape


def column(i):
    name = ""
    i += 1
    while i:
        i, r = divmod(i - 1, 26)
        name = chr(65 + r) + name
    return name


def sheet_xml(rows):
    out = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
           '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>']
    for r, row in enumerate(rows, start=1):
        cells = []
        for c, v in enumerate(row):
            if v is None or v == "":
                continue
            ref = f"{column(c)}{r}"
            if isinstance(v, (int, float)):
                cells.append(f'<c r="{ref}"><v>{v}</v></c>')
            else:
                cells.append(f'<c r="{ref}" t="inlineStr"><is><t>{escape(v)}</t></is></c>')
        out.append(f'<row r="{r}">' + "".join(cells) + "</row>")
    out.append("</sheetData></worksheet>")
    return "".join(out)


def workbook(path, sheets):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="xml" ContentType="application/xml"/></Types>')
        z.writestr("xl/workbook.xml",
                   '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                   'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>' +
                   "".join(f'<sheet name="{escape(n)}" sheetId="{i + 1}" r:id="rId{i + 1}"/>' for i, (n, _) in enumerate(sheets)) +
                   "</sheets></workbook>")
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
                   "".join(f'<Relationship Id="rId{i + 1}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" '
                           f'Target="worksheets/sheet{i + 1}.xml"/>' for i in range(len(sheets))) +
                   "</Relationships>")
        for i, (_, rows) in enumerate(sheets):
            z.writestr(f"xl/worksheets/sheet{i + 1}.xml", sheet_xml(rows))


HEADER = ["Date", "Year", "Month", "Day"]

# DairyMod output: a summary sheet (skipped) and one farm sheet with a title,
# an untitled column, a row of year 1450 (skipped) and a value that is text.
workbook("dairymod.xlsx", [
    ("Summary", [HEADER + ["Total"], ["", 1990, 1, 1, 99]]),
    ("Farm", [
        ["DairyMod pasture output (test workbook)"],
        [],
        HEADER + ["Dead shoot (t/ha)", "", "Litter (t/ha)", "Growth"],
        ["01/01/1990", 1990, 1, 1, 1.5, 7, 0.25, 10],
        ["02/01/1990", 1990, 1, 2, 1.75, 7, "n/a", 12],
        ["", 1450, 1, 3, 9, 9, 9, 9],
        ["03/01/1990", 1990, 1, 3, 2.0, 7, 0.5, 14],
    ]),
])

# Two data sheets of different lengths.
workbook("dairymod_lengths.xlsx", [
    ("Paddock A", [HEADER + ["Growth"]] + [["", 1990, 1, d, d] for d in range(1, 5)]),
    ("Paddock B", [HEADER + ["Growth"]] + [["", 1990, 1, d, 10 * d] for d in range(1, 4)]),
])

# An impossible date in an otherwise valid row (1900 is no leap year).
workbook("dairymod_badday.xlsx", [
    ("Farm", [HEADER + ["Growth"], ["", 1900, 2, 28, 1], ["", 1900, 2, 29, 2]]),
])

# Day and month swapped in the header: no header row, no series.
workbook("dairymod_order.xlsx", [
    ("Farm", [["Date", "Year", "Day", "Month", "Growth"], ["", 1990, 1, 1, 1]]),
])

# A soil-database export: a title row above the header, a soil written twice
# in different case and blanks, an untitled column, a row without its second
# cell and a cell that is not a number.
workbook("soils.xlsx", [
    ("Soils", [
        ["Soil database export", "test workbook"],
        ["NAME", "Thickness (mm)", "", "LL15", "DUL (mm/mm)", "SAT (mm/mm)", "BD (g/cc)", "State"],
        ["Clay A", 100, 5, 0.2, 0.35, 0.45, 1.3, "QLD"],
        ["Loam B", 150, 5, 0.1, 0.25, 0.4, 1.4, "NSW"],
        [" clay a ", 200, 5, 0.22, 0.37, 0.46, "dense", "QLD"],
        ["Clay A", "", 5, 0.3, 0.4, 0.5, 1.5, "QLD"],
    ]),
])

# A workbook without a "name" header row.
workbook("soils_noheader.xlsx", [("Soils", [["Soil", "Depth"], ["Clay", 100]])])
