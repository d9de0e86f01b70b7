#!/usr/bin/env python3
"""Writes the small workbooks of the data-reader tests with python3 alone:
.xlsx packages through zipfile, and one binary .xls (a compound file holding
a BIFF8 workbook stream). Run from this folder: python3 make_workbooks.py"""
import struct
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


# ---- Binary ".xls": BIFF8 records in a compound file ------------------------------

def rec(t, data): return struct.pack('<HH', t, len(data)) + data
def bof(dt): return rec(0x0809, struct.pack('<HHHHII', 0x0600, dt, 0x0DBB, 0x07CC, 0, 0x06))
def label(r, c, s):
    b = s.encode('latin-1')
    return rec(0x0204, struct.pack('<HHHHB', r, c, 15, len(b), 0) + b)
def number(r, c, v): return rec(0x0203, struct.pack('<HHHd', r, c, 15, v))

def sheet_stream(rows):
    nrows = len(rows); ncols = max(len(r) for r in rows)
    out = bof(0x0010) + rec(0x0200, struct.pack('<IIHHH', 0, nrows, 0, ncols, 0))
    for r, row in enumerate(rows):
        for c, v in enumerate(row):
            if v is None or v == '': continue
            out += number(r, c, float(v)) if isinstance(v, (int, float)) else label(r, c, v)
    return out + rec(0x000A, b'')

def workbook(sheets):
    globs_head = bof(0x0005) + rec(0x0042, struct.pack('<H', 0x04B0))
    xfs = b''.join(rec(0x00E0, struct.pack('<HHHBBBBIIH', 0, 0, 0xFFF5 if i < 15 else 0x0001, 0x20, 0, 0, 0, 0, 0, 0x20C0)) for i in range(16))
    def bsheet(off, name):
        b = name.encode('latin-1')
        return rec(0x0085, struct.pack('<IHBB', off, 0, len(b), 0) + b)
    streams = [sheet_stream(rows) for _, rows in sheets]
    bs_len = sum(len(bsheet(0, n)) for n, _ in sheets)
    off = len(globs_head) + len(xfs) + bs_len + 4
    globs = globs_head + xfs
    for (n, _), s in zip(sheets, streams):
        globs += bsheet(off, n); off += len(s)
    globs += rec(0x000A, b'')
    data = globs + b''.join(streams)
    return data

def ole(stream):
    size = len(stream)
    if size < 4096: stream += b'\0' * (4096 - size); size_rec = 4096
    else: size_rec = size
    nsec = (len(stream) + 511) // 512
    stream += b'\0' * (nsec * 512 - len(stream))
    fat_sec = 1 + nsec
    END, FREE, FATS, NOS = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF
    fat = [END] + [i + 2 for i in range(nsec - 1)] + [END] + [FATS]
    fat += [FREE] * (128 - len(fat))
    hdr = bytes.fromhex('D0CF11E0A1B11AE1') + b'\0' * 16 + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + b'\0' * 6
    hdr += struct.pack('<IIIIIIIII', 0, 1, 0, 0, 4096, END, 0, END, 0)
    hdr += struct.pack('<I', fat_sec) + struct.pack('<I', FREE) * 108
    def entry(name, typ, child, start, size):
        n = name.encode('utf-16-le') + b'\0\0'
        return n + b'\0' * (64 - len(n)) + struct.pack('<HBBIII', len(n), typ, 1, NOS, NOS, child) + b'\0' * 16 + b'\0' * 4 + b'\0' * 16 + struct.pack('<IQ', start, size)
    empty = b'\0' * 64 + struct.pack('<HBBIII', 0, 0, 0, NOS, NOS, NOS) + b'\0' * 36 + struct.pack('<IQ', 0, 0)
    dirsec = entry('Root Entry', 5, 1, END, 0) + entry('Workbook', 2, NOS, 1, size) + empty + empty
    return hdr + dirsec + stream + b''.join(struct.pack('<I', x) for x in fat)


open("dairymod.xls", "wb").write(ole(workbook([("Farm", [
    HEADER + ["Growth", "Dead shoot (t/ha)", "Litter (t/ha)"],
    ["", 1990, 1, 1, 10, 1.5, 0.25],
    ["", 1990, 1, 2, 12, 1.75, 0.5],
])])))
