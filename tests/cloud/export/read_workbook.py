#!/usr/bin/env python3
"""Reads a workbook the app exported, independently of the app, and prints what the export tests
check as one JSON document:

  sheets     the worksheet names (openpyxl)
  merged     the merged ranges of the first worksheet (openpyxl)
  rows       every row's cell values, None for an empty cell (openpyxl)
  dataTypes  the openpyxl data types of the cells that hold a value
  widths     the custom column widths, by column letter (openpyxl)
  cellTypes  the type attribute ("t") of every cell with a value in the package's worksheet XML
             ("inlineStr": a text kept in its cell, "s": a shared string, none: a number)
  row1       the texts of row 1 cell by cell, read from the package's XML (openpyxl gives only the
             first cell of a merged range)
  strings    the shared strings in their order, with the spreadsheet programs' escapes (_xHHHH_)
             read back as the characters they stand for
  preserve   for each shared string, whether its text keeps its white space (xml:space="preserve")
  sst        the shared strings' count and uniqueCount attributes
  dimension  the worksheet's dimension reference
  parts      the names of the package's parts, sorted
  zip        "ok" when every part's checksum holds (zipfile's testzip), else the first bad part
"""
import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}


XML_SPACE = "{http://www.w3.org/XML/1998/namespace}space"


def shared_strings(package):
    if "xl/sharedStrings.xml" not in package.namelist():
        return []
    root = ET.fromstring(package.read("xl/sharedStrings.xml"))
    return ["".join(t.text or "" for t in si.iter("{%s}t" % NS["m"])) for si in root.findall("m:si", NS)]


def unescaped(text):
    return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), text)


def package_facts(path):
    with zipfile.ZipFile(path) as package:
        bad = package.testzip()
        root = ET.fromstring(package.read("xl/sharedStrings.xml"))
        sheet = ET.fromstring(package.read("xl/worksheets/sheet1.xml"))
        parts = sorted(package.namelist())
    items = root.findall("m:si", NS)
    return {
        "strings": [unescaped("".join(t.text or "" for t in si.iter("{%s}t" % NS["m"]))) for si in items],
        "preserve": [any(t.get(XML_SPACE) == "preserve" for t in si.iter("{%s}t" % NS["m"])) for si in items],
        "sst": [int(root.get("count")), int(root.get("uniqueCount"))],
        "dimension": sheet.find("m:dimension", NS).get("ref"),
        "parts": parts,
        "zip": "ok" if bad is None else bad,
    }


def raw_cells(path):
    with zipfile.ZipFile(path) as package:
        strings = shared_strings(package)
        root = ET.fromstring(package.read("xl/worksheets/sheet1.xml"))
    types, row1 = set(), {}
    for cell in root.iter("{%s}c" % NS["m"]):
        value = cell.find("m:v", NS)
        inline = cell.find("m:is", NS)
        if value is None and inline is None:
            continue
        kind = cell.get("t", "n")
        types.add(kind)
        column, row = re.match(r"([A-Z]+)([0-9]+)$", cell.get("r")).groups()
        if row == "1":
            if kind == "s":
                row1[column] = strings[int(value.text)]
            elif kind == "inlineStr":
                row1[column] = "".join(t.text or "" for t in inline.iter("{%s}t" % NS["m"]))
            else:
                row1[column] = None
    return sorted(types), [row1.get(c) for c in sorted(row1, key=lambda c: (len(c), c))]


def main(path):
    # Opened as a file: openpyxl refuses a name ending in ".xls" whatever the file holds.
    with open(path, "rb") as file:
        book = openpyxl.load_workbook(file)
        sheet = book.worksheets[0]
    rows = [[cell.value for cell in row] for row in sheet.iter_rows()]
    cell_types, row1 = raw_cells(path)
    json.dump({
        "sheets": book.sheetnames,
        "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
        "rows": rows,
        "dataTypes": sorted({c.data_type for row in sheet.iter_rows() for c in row if c.value is not None}),
        "widths": {k: d.width for k, d in sheet.column_dimensions.items() if d.customWidth},
        "cellTypes": cell_types,
        "row1": row1,
        **package_facts(path),
    }, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
