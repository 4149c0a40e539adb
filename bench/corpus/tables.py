"""The generated corpus's tables: one structure from which make_corpus.py writes both the
sources that the producers print (troff, flat ODS, HTML, PDF syntax) and the expected CSVs.

A document is a dict: `doc` (its file stem, also the first case's id), `cls` (the class the
case shows), `producer`, `tables` and the producer's options. A table is a dict: `id`,
`title` (printed above the table, not part of the expected table), `rows` (the first `head`
rows are the header), `align` (one key letter per column: l, r, c) and its own options.

A cell is a plain string, or a Cell: a text spanning `cs` columns and `rs` rows (rows are
written as in HTML: a spanned-over position is simply left out of the rows below and to the
right), or a number or date whose text is how it is displayed (`num`, `date`) and which the
Calc sources store as a typed value with a number format.
"""
import datetime


class Cell:
    def __init__(self, text, cs=1, rs=1, value=None, fmt=None):
        self.text, self.cs, self.rs, self.value, self.fmt = text, cs, rs, value, fmt


def span(text, cs=1, rs=1):
    return Cell(text, cs, rs)


def _group(v, decimals, sep=",", point="."):
    s = "{:,.{}f}".format(abs(v), decimals)
    s = s.replace(",", "\0").replace(".", point).replace("\0", sep)
    return s


def display(value, fmt):
    """The text that a number format shows for a value (the formats the Calc sources use)."""
    if fmt == "int":
        return ("-" if value < 0 else "") + _group(value, 0)
    if fmt == "dec2":
        return ("-" if value < 0 else "") + _group(value, 2)
    if fmt == "paren2":
        return "(" + _group(value, 2) + ")" if value < 0 else _group(value, 2)
    if fmt == "pct1":
        return ("-" if value < 0 else "") + "%.1f%%" % abs(value * 100)
    if fmt == "de2":
        return ("-" if value < 0 else "") + _group(value, 2, ".", ",")
    if fmt == "de0":
        return ("-" if value < 0 else "") + _group(value, 0, ".", ",")
    if fmt == "depct":
        return ("-" if value < 0 else "") + ("%.1f%%" % abs(value * 100)).replace(".", ",")
    if fmt == "de_date":
        return value.strftime("%d.%m.%Y")
    if fmt == "iso_date":
        return value.strftime("%Y-%m-%d")
    raise ValueError(fmt)


def num(value, fmt="dec2"):
    return Cell(display(value, fmt), value=value, fmt=fmt)


def date(y, m, d, fmt="iso_date"):
    v = datetime.date(y, m, d)
    return Cell(display(v, fmt), value=v, fmt=fmt)


def text_of(cell):
    return cell.text if isinstance(cell, Cell) else cell


def running(rows, amount_col, start):
    """Appends a running balance (dec2) to rows whose `amount_col` holds a num()."""
    bal, out = start, []
    for r in rows:
        bal = round(bal + r[amount_col].value, 2)
        out.append(r + [num(bal)])
    return out


# ----------------------------------------------------------------------------- troff (tbl)
# groff -t -Tps then ps2pdf: words are placed one by one with word spacing, so a column gap
# looks like a wide space. Texts are plain ASCII (no quotes: troff would curl them).

TROFF = [
    dict(doc="troff-ledger-allbox", cls="troff", producer="troff", frame="allbox", tables=[dict(
        id="troff-ledger-allbox", title="General ledger, account 6100 (January 2024)",
        align="llllrrr",
        rows=[["Date", "Account", "Reference", "Memo", "Debit", "Credit", "Balance"],
              ["2024-01-02", "6100", "JV-0001", "Opening balance", "-", "-", "12,480.00"],
              ["2024-01-05", "6100", "INV-2211", "Office rent", "3,200.00", "-", "15,680.00"],
              ["2024-01-09", "6120", "INV-2214", "Printer toner", "184.90", "-", "15,864.90"],
              ["2024-01-12", "6100", "CN-0087", "Rent credit", "-", "400.00", "15,464.90"],
              ["2024-01-17", "6150", "INV-2230", "Cleaning service", "560.00", "-", "16,024.90"],
              ["2024-01-23", "6100", "JV-0014", "Accrual reversal", "-", "1,250.00", "14,774.90"],
              ["2024-01-29", "6170", "INV-2252", "Courier fees", "73.15", "-", "14,848.05"],
              ["2024-01-31", "6100", "JV-0019", "Month-end closing", "-", "-", "14,848.05"]])]),
    dict(doc="troff-tariff-unruled", cls="troff", producer="troff", frame="", tables=[dict(
        id="troff-tariff-unruled", title="Electricity tariff 2024, domestic supply",
        align="lrrrr",
        rows=[["Band", "Annual use (kWh)", "Unit rate", "Standing charge", "Annual cost"],
              ["A", "1,200", "0.2845", "0.5310", "535.22"],
              ["B", "2,700", "0.2790", "0.5310", "947.13"],
              ["C", "4,100", "0.2735", "0.5310", "1,315.17"],
              ["D", "6,500", "0.2690", "0.6015", "1,968.05"],
              ["E", "9,000", "0.2655", "0.6015", "2,609.05"],
              ["F", "12,500", "0.2610", "0.6015", "3,482.05"],
              ["Off-peak", "3,000", "0.1520", "0.4200", "609.30"]])]),
    dict(doc="troff-inventory-box", cls="troff", producer="troff", frame="box", headrule=True,
         tables=[dict(
             id="troff-inventory-box", title="Warehouse 2 stock count, 30 June 2024",
             align="lllrrr",
             rows=[["SKU", "Item", "Location", "On hand", "Reorder at", "Unit cost"],
                   ["WH-0042", "Hex bolt M8 x 40", "A-12-03", "4,850", "1,000", "0.12"],
                   ["WH-0057", "Washer M8 zinc", "A-12-04", "12,300", "2,500", "0.02"],
                   ["WH-0113", "Cable tie 200 mm", "B-03-01", "980", "1,500", "0.05"],
                   ["WH-0128", "Pipe clamp 22 mm", "B-05-02", "640", "300", "0.86"],
                   ["WH-0204", "Wood screw 4 x 30", "C-01-07", "7,215", "2,000", "0.03"],
                   ["WH-0219", "Anchor plug 8 mm", "C-01-08", "3,400", "1,000", "0.04"],
                   ["WH-0301", "Hinge 75 mm steel", "D-07-01", "210", "100", "2.35"],
                   ["WH-0316", "Door handle set", "D-07-03", "45", "60", "14.90"],
                   ["WH-0402", "Sealant 310 ml", "E-02-02", "128", "50", "5.75"],
                   ["WH-0417", "Masking tape 50 m", "E-02-05", "0", "40", "2.10"]])]),
    dict(doc="troff-schedule-gropdf", cls="troff", producer="troff", frame="", device="pdf",
         tables=[dict(
             id="troff-schedule-gropdf", title="Weekday departures, Northfield line",
             align="lcccl",
             rows=[["Service", "Departs", "Arrives", "Platform", "Days"],
                   ["NF 101", "05:52", "06:41", "2", "Mon-Fri"],
                   ["NF 103", "06:22", "07:11", "2", "Mon-Fri"],
                   ["NF 105", "06:52", "07:43", "3", "Mon-Sat"],
                   ["NF 107", "07:22", "08:11", "2", "Mon-Fri"],
                   ["NF 109", "07:52", "08:43", "3", "Daily"],
                   ["NF 111", "08:52", "09:41", "1", "Daily"],
                   ["NF 115", "10:52", "11:41", "1", "Sat-Sun"],
                   ["NF 121", "13:52", "14:43", "3", "Daily"]])]),
    dict(doc="troff-projects-wrapped", cls="troff", producer="troff", frame="allbox", macros="ms",
         textblocks={1: "2.4i"}, tables=[dict(
             id="troff-projects-wrapped", title="Capital projects, status at 30 September",
             align="llrrr",
             rows=[["Project", "Scope", "Budget", "Spent", "Used"],
                   ["CP-14", "Replace the boiler and the heating pipes in the east wing", "420,000",
                    "388,150", "92.4%"],
                   ["CP-17", "Resurface the staff car park and repaint all bays", "95,500",
                    "12,040", "12.6%"],
                   ["CP-21", "New fire doors on floors two to five", "143,200", "143,200",
                    "100.0%"],
                   ["CP-22", "Upgrade the server room cooling", "61,000", "70,315", "115.3%"],
                   ["CP-25", "Solar panels on the warehouse roof with a battery store", "310,000",
                    "0", "0.0%"]])]),
    dict(doc="troff-sales-spans", cls="troff", producer="troff", frame="box", headrule=True,
         tables=[dict(
             id="troff-sales-spans", title="Sales by region, first half year",
             head=2, align="lrrrr",
             rows=[["", span("Quarter 1", cs=2), span("Quarter 2", cs=2)],
                   ["Region", "Units", "Revenue", "Units", "Revenue"],
                   ["North", "1,204", "86,688.00", "1,377", "99,144.00"],
                   ["South", "988", "71,136.00", "912", "65,664.00"],
                   ["East", "2,310", "166,320.00", "2,545", "183,240.00"],
                   ["West", "645", "46,440.00", "702", "50,544.00"],
                   ["Export", "3,120", "199,680.00", "2,980", "190,720.00"],
                   ["Total", "8,267", "570,264.00", "8,516", "589,312.00"]])]),
    dict(doc="troff-payroll-2pages", cls="troff", producer="troff", frame="", headrule=True,
         tables=[
             dict(id="troff-payroll-2pages-p1", title="Payroll summary, March (page 1 of 2)",
                  align="llrrrr",
                  rows=[["Employee", "Department", "Gross", "Tax", "Pension", "Net"],
                        ["E-1041", "Finance", "4,250.00", "-892.50", "-212.50", "3,145.00"],
                        ["E-1057", "Finance", "3,980.00", "-835.80", "-199.00", "2,945.20"],
                        ["E-1102", "Logistics", "2,760.00", "-496.80", "-138.00", "2,125.20"],
                        ["E-1118", "Logistics", "2,905.50", "-523.00", "-145.28", "2,237.22"],
                        ["E-1206", "Sales", "3,310.00", "-628.90", "-165.50", "2,515.60"],
                        ["E-1219", "Sales", "5,120.75", "-1,177.77", "-256.04", "3,686.94"]]),
             dict(id="troff-payroll-2pages-p2", title="Payroll summary, March (page 2 of 2)",
                  page=2, align="lrrr",
                  rows=[["Department", "Headcount", "Gross total", "Share"],
                        ["Finance", "2", "8,230.00", "36.4%"],
                        ["Logistics", "2", "5,665.50", "25.0%"],
                        ["Sales", "2", "8,430.75", "37.3%"],
                        ["Temporary staff", "1", "300.00", "1.3%"],
                        ["All departments", "7", "22,626.25", "100.0%"]])]),
]

# ----------------------------------------------------------------------------- LibreOffice Calc
# Flat ODS sheets printed by soffice. Numbers and dates are typed cells with number formats;
# `widths` are the column widths in mm (tight on purpose: Calc cuts text that does not fit).

_tight_rows = [
    [date(2024, 3, 1), "BK-301", num(-1450.00), "Rent March, unit 4B", ],
    [date(2024, 3, 4), "BK-302", num(23880.75), "Customer receipt, Harlow & Sons"],
    [date(2024, 3, 6), "BK-303", num(-312.40), "Telephone and broadband"],
    [date(2024, 3, 8), "BK-304", num(-9875.00), "Supplier payment, Kestrel Ltd"],
    [date(2024, 3, 11), "BK-305", num(-64.99), "Software subscription"],
    [date(2024, 3, 13), "BK-306", num(4200.00), "Customer receipt, Orbis GmbH"],
    [date(2024, 3, 18), "BK-307", num(-18.50), "Bank charges"],
    [date(2024, 3, 20), "BK-308", num(-2310.00), "VAT payment, quarter 4"],
    [date(2024, 3, 22), "BK-309", num(11040.00), "Customer receipt, Westmark plc"],
    [date(2024, 3, 27), "BK-310", num(-7650.25), "Payroll March"],
    [date(2024, 3, 28), "BK-311", num(125.00), "Refund, overpaid invoice"],
    [date(2024, 3, 29), "BK-312", num(-480.00), "Insurance premium"],
]

CALC = [
    dict(doc="calc-ledger-tightgap", cls="calc", producer="calc", borders="none",
         widths=[22, 16, 20, 53, 22], tables=[dict(
             id="calc-ledger-tightgap", title="Bank account 1020, March 2024",
             align="llrlr",
             rows=[["Date", "Ref", "Amount", "Description", "Balance"]]
             + running(_tight_rows, 2, 8240.10))]),
    dict(doc="calc-wrapped", cls="calc", producer="calc", borders="grid", wrap={1, 2},
         widths=[34, 48, 52, 24], tables=[dict(
             id="calc-wrapped", title="Supplier terms under review",
             align="lllr",
             rows=[["Supplier", "Payment terms", "Notes", "Open amount"],
                   ["Kestrel Ltd", "30 days net, 2% discount within 10 days",
                    "Discount taken on every invoice since May", num(9875.00)],
                   ["Orbis GmbH", "60 days end of month", "Quarterly volume rebate of 1.5%",
                    num(14220.40)],
                   ["Harlow & Sons", "Payment in advance", "Credit limit under review by finance",
                    num(0)],
                   ["Westmark plc", "45 days net", "Disputed delivery of 12 pallets, credit note requested",
                    num(-1240.00)],
                   ["Nordlicht AB", "30 days net", "New supplier, first order in April",
                    num(3310.75)],
                   ["Bayside Paper", "14 days net", "Price increase of 4% from July",
                    num(865.20)]])]),
    dict(doc="calc-inventory-ruled", cls="calc", producer="calc", borders="grid",
         widths=[22, 54, 18, 22, 24, 26], tables=[dict(
             id="calc-inventory-ruled", title="Spare parts inventory, plant B",
             align="llrrrr",
             rows=[["Part no.", "Description", "Bin", "Quantity", "Unit price", "Stock value"]]
             + [[code, desc, binno, num(q, "int"), num(p), num(round(q * p, 2))]
                for code, desc, binno, q, p in [
                    ("00412", "Bearing 6204 2RS", "14", 220, 3.85),
                    ("00418", "Bearing 6306 ZZ", "14", 85, 7.40),
                    ("01107", "V-belt SPA 1250", "22", 36, 12.95),
                    ("01150", "Timing belt HTD 8M", "22", 12, 48.60),
                    ("02033", "Shaft seal 35x52x7", "31", 410, 1.15),
                    ("02290", "Hydraulic filter HF-10", "35", 24, 39.90),
                    ("03005", "Proximity sensor M18", "40", 18, 62.50),
                    ("03126", "Contactor 3P 25 A", "41", 9, 118.00),
                    ("04410", "Grease cartridge 400 g", "50", 1320, 4.20)]])]),
    dict(doc="calc-pricelist-unruled", cls="calc", producer="calc", borders="none",
         widths=[26, 52, 24, 20, 24], tables=[dict(
             id="calc-pricelist-unruled", title="Trade price list, valid from 1 April",
             align="llrrr",
             rows=[["Code", "Product", "List price", "Discount", "Net price"]]
             + [[code, prod, num(lp), num(d, "pct1"), num(round(lp * (1 - d), 2))]
                for code, prod, lp, d in [
                    ("PL-100", "Copy paper A4, 5 reams", 24.90, 0.05),
                    ("PL-120", "Copy paper A3, 5 reams", 49.50, 0.05),
                    ("PL-205", "Toner cartridge black", 89.00, 0.125),
                    ("PL-206", "Toner cartridge colour", 112.00, 0.125),
                    ("PL-310", "Lever arch file, 10", 18.75, 0.0),
                    ("PL-402", "Desk lamp LED", 39.95, 0.20),
                    ("PL-515", "Office chair, mesh back", 249.00, 0.175),
                    ("PL-520", "Standing desk 160 cm", 1149.00, 0.225)]])]),
    dict(doc="calc-german", cls="calc", producer="calc", borders="head", locale="de-DE",
         widths=[26, 20, 18, 46, 24, 18, 24], tables=[dict(
             id="calc-german", title="Buchungsjournal Mai 2024",
             align="llllrrr",
             rows=[["Datum", "Beleg", "Konto", "Text", "Netto", "MwSt", "Brutto"]]
             + [[date(2024, 5, d, "de_date"), bel, kto, txt, num(n, "de2"), num(s, "depct"),
                 num(round(n * (1 + s), 2), "de2")]
                for d, bel, kto, txt, n, s in [
                    (2, "RE-4711", "8400", "Beratung Projekt Nord", 12500.00, 0.19),
                    (6, "RE-4712", "8400", "Wartungsvertrag", 1840.50, 0.19),
                    (8, "ER-0931", "4930", "Büromaterial", -236.89, 0.19),
                    (13, "ER-0934", "4940", "Fachliteratur", -89.90, 0.07),
                    (17, "RE-4713", "8300", "Schulung Lebensmittel", 3200.00, 0.07),
                    (21, "ER-0940", "4210", "Miete Lager", -4100.00, 0.19),
                    (27, "GS-0012", "8400", "Gutschrift Rabatt", -1250.00, 0.19),
                    (31, "RE-4714", "8400", "Lizenzverkauf", 27980.00, 0.19)]])]),
    dict(doc="calc-budget-merged", cls="calc", producer="calc", borders="grid",
         widths=[30, 40, 24, 24, 24], tables=[dict(
             id="calc-budget-merged", title="Operating budget 2025",
             head=2, align="llrrr",
             rows=[[span("Cost centre", rs=2), span("Line", rs=2), span("Budget 2025", cs=3)],
                   ["Plan", "Forecast", "Variance"],
                   [span("Administration", rs=3), "Salaries", num(412000, "int"),
                    num(405300, "int"), num(-6700, "int")],
                   ["Rent", num(96000, "int"), num(96000, "int"), num(0, "int")],
                   ["IT services", num(58500, "int"), num(63150, "int"), num(4650, "int")],
                   [span("Sales", rs=3), "Salaries", num(288000, "int"), num(301250, "int"),
                    num(13250, "int")],
                   ["Travel", num(42000, "int"), num(37880, "int"), num(-4120, "int")],
                   ["Trade fairs", num(65000, "int"), num(71400, "int"), num(6400, "int")]])]),
    dict(doc="calc-accounts-parens", cls="calc", producer="calc", borders="head",
         widths=[62, 28, 28, 22], tables=[dict(
             id="calc-accounts-parens", title="Income statement, year to 31 December",
             align="lrrr",
             rows=[["", "2024", "2023", "Change"]]
             + [[label, num(a, "paren2"), num(b, "paren2"), num(round(a / b - 1, 4), "pct1")]
                for label, a, b in [
                    ("Revenue", 1845220.00, 1702915.00),
                    ("Cost of sales", -1102340.50, -1011870.25),
                    ("Gross profit", 742879.50, 691044.75),
                    ("Distribution costs", -121455.00, -118730.00),
                    ("Administrative expenses", -298310.75, -305220.40),
                    ("Operating profit", 323113.75, 267094.35),
                    ("Finance costs", -41880.00, -36215.00),
                    ("Profit before tax", 281233.75, 230879.35),
                    ("Income tax", -70308.44, -57719.84),
                    ("Profit for the year", 210925.31, 173159.51)]])]),
]

# ----------------------------------------------------------------------------- Chromium (HTML)

CHROMIUM = [
    dict(doc="chromium-rates-ruled", cls="chromium", producer="html", rules="grid", tables=[dict(
        id="chromium-rates-ruled", title="Parcel rates from 1 January 2025",
        align="llrrc",
        rows=[["Zone", "Weight band", "Standard", "Express", "Transit days"],
              ["Domestic", "up to 2 kg", "4.95", "9.90", "1-2"],
              ["Domestic", "2 to 10 kg", "7.45", "14.20", "1-2"],
              ["Domestic", "10 to 30 kg", "12.90", "24.50", "2-3"],
              ["Europe 1", "up to 2 kg", "13.50", "27.00", "3-4"],
              ["Europe 1", "2 to 10 kg", "21.80", "41.60", "3-4"],
              ["Europe 2", "up to 2 kg", "17.20", "33.90", "4-6"],
              ["Europe 2", "2 to 10 kg", "28.40", "55.10", "4-6"],
              ["World", "up to 2 kg", "29.90", "62.00", "6-10"],
              ["World", "2 to 10 kg", "54.60", "108.30", "6-10"]])]),
    dict(doc="chromium-rota-unruled", cls="chromium", producer="html", rules="none", tables=[dict(
        id="chromium-rota-unruled", title="Reception rota, week 14",
        align="llllll",
        rows=[["Name", "Mon", "Tue", "Wed", "Thu", "Fri"],
              ["A. Novak", "07-15", "07-15", "OFF", "12-20", "12-20"],
              ["B. Osei", "12-20", "12-20", "07-15", "OFF", "07-15"],
              ["C. Lindqvist", "OFF", "07-15", "12-20", "07-15", "OFF"],
              ["D. Moreau", "07-15", "OFF", "12-20", "12-20", "07-15"],
              ["E. Tanaka", "12-20", "07-15", "07-15", "07-15", "12-20"],
              ["F. Kowalski", "TRAINING", "TRAINING", "OFF", "07-15", "12-20"]])]),
    dict(doc="chromium-spacing", cls="chromium", producer="html", rules="none",
         css="td, th { letter-spacing: 0.12em; word-spacing: 0.5em; }", tables=[dict(
             id="chromium-spacing", title="Conference programme, day 2",
             align="llll",
             rows=[["Time", "Session", "Room", "Speaker"],
                   ["09:00", "Opening remarks", "Hall A", "Dr. Ines Duarte"],
                   ["09:30", "Cash flow forecasting in practice", "Hall A", "Mark Ellison"],
                   ["10:45", "Coffee break", "Foyer", "-"],
                   ["11:15", "Audit trails for small firms", "Room 2", "Priya Raman"],
                   ["12:30", "Lunch", "Foyer", "-"],
                   ["13:30", "Tax changes for 2025", "Hall A", "Jonas Weber"],
                   ["15:00", "Panel: closing the books in five days", "Room 3", "Various"]])]),
    dict(doc="chromium-wrapped", cls="chromium", producer="html", rules="grid",
         widths=["22%", "40%", "18%", "20%"], tables=[dict(
             id="chromium-wrapped", title="Insurance cover summary",
             align="llrr",
             rows=[["Policy", "Cover", "Excess", "Annual premium"],
                   ["Property", "Buildings and contents at the head office and both warehouses",
                    "2,500", "18,420.00"],
                   ["Liability", "Public and products liability up to 10 million per claim",
                    "1,000", "9,875.50"],
                   ["Motor fleet", "Fourteen vans and three cars, any authorised driver",
                    "500", "21,304.00"],
                   ["Cyber", "Data breach response, business interruption after an attack",
                    "5,000", "6,150.00"],
                   ["Travel", "Staff travelling abroad on company business", "250", "1,240.75"]])]),
    dict(doc="chromium-timetable-spans", cls="chromium", producer="html", rules="grid",
         tables=[dict(
             id="chromium-timetable-spans", title="Training centre bookings",
             head=1, align="lllll",
             rows=[["Time", "Room 1", "Room 2", "Room 3", "Room 4"],
                   ["08:00", span("Forklift licence", rs=2), "Excel basics", span("First aid", cs=2)],
                   ["10:00", "Excel advanced", "Fire warden", "Closed"],
                   ["13:00", span("Team leader workshop", cs=3), "Closed"],
                   ["15:00", "Forklift test", "Excel basics", "Fire warden", "Closed"]])]),
    dict(doc="chromium-two-tables", cls="chromium", producer="html", rules="head", tables=[
        dict(id="chromium-two-tables-t1", title="Exchange rates, 28 June 2024 (per EUR)",
             align="lrrr",
             rows=[["Currency", "Buy", "Sell", "Change"],
                   ["USD", "1.0652", "1.0798", "-0.21%"],
                   ["GBP", "0.8418", "0.8530", "0.08%"],
                   ["CHF", "0.9571", "0.9693", "-0.35%"],
                   ["JPY", "171.02", "173.40", "0.62%"],
                   ["SEK", "11.3120", "11.4870", "-0.12%"]]),
        dict(id="chromium-two-tables-t2", title="Deposit interest rates",
             align="lrr",
             rows=[["Term", "Rate", "Minimum deposit"],
                   ["Instant access", "1.75%", "1"],
                   ["3 months", "2.60%", "5,000"],
                   ["6 months", "2.85%", "5,000"],
                   ["12 months", "3.10%", "10,000"],
                   ["24 months", "2.95%", "10,000"]])]),
]

# ----------------------------------------------------------------------------- sideways tables

_fleet = [["Vehicle", "Registration", "First registered", "Mileage", "Fuel (l/100 km)",
           "Next service", "Book value"],
          ["Van 01", "KX19 PLM", "2019-03-14", "148,230", "8.4", "2024-09-01", "6,400.00"],
          ["Van 02", "KX19 PLN", "2019-03-14", "162,905", "8.9", "2024-08-15", "5,850.00"],
          ["Van 03", "LB21 TRA", "2021-06-02", "87,410", "7.8", "2024-11-20", "14,200.00"],
          ["Van 04", "LB21 TRE", "2021-06-02", "91,077", "7.9", "2024-10-05", "13,950.00"],
          ["Car 01", "MD22 XEV", "2022-01-28", "34,560", "0.0", "2025-01-28", "27,300.00"],
          ["Car 02", "MD23 HYB", "2023-04-11", "18,902", "4.6", "2025-04-11", "24,100.00"],
          ["Truck 01", "GT18 HGV", "2018-09-30", "301,448", "27.5", "2024-07-30", "21,750.00"]]

_orders = [["Order", "Customer", "Ordered", "Shipped", "Lines", "Value", "Margin"],
           ["SO-8801", "Alder Foods", "2024-04-02", "2024-04-05", "12", "4,318.60", "22.4%"],
           ["SO-8802", "Brightwater Hotels", "2024-04-02", "2024-04-09", "31", "12,940.00",
            "18.9%"],
           ["SO-8805", "Cedar Clinics", "2024-04-03", "2024-04-04", "4", "880.25", "31.0%"],
           ["SO-8810", "Dunmore Schools", "2024-04-05", "2024-04-12", "58", "23,415.80", "15.2%"],
           ["SO-8811", "Elm Street Bakery", "2024-04-05", "2024-04-06", "7", "612.40", "27.5%"],
           ["SO-8816", "Fairport Council", "2024-04-08", "-", "19", "7,204.00", "-3.5%"]]

SIDEWAYS = [
    dict(doc="sideways-html-cw", cls="sideways", producer="html", rules="grid", rotate=90,
         tables=[dict(id="sideways-html-cw", title="Vehicle fleet register", align="lllrrlr",
                      rows=_fleet)]),
    dict(doc="sideways-html-ccw", cls="sideways", producer="html", rules="head", rotate=-90,
         tables=[dict(id="sideways-html-ccw", title="Open sales orders, April", align="lllrrrr",
                      rows=_orders)]),
    dict(doc="sideways-page-rotate-plus90", cls="sideways", producer="html", rules="grid",
         landscape=True, page_rotate=90, tables=[dict(
             id="sideways-page-rotate-plus90", title="Utility meter readings, site register",
             align="lllrrrr",
             rows=[["Meter", "Site", "Type", "Previous", "Current", "Consumption", "Cost"],
                   ["M-1001", "Head office", "Electricity", "48,210", "51,884", "3,674",
                    "1,045.26"],
                   ["M-1002", "Head office", "Gas", "12,045", "12,980", "935", "88.17"],
                   ["M-1003", "Head office", "Water", "3,410", "3,522", "112", "246.40"],
                   ["M-2001", "Warehouse", "Electricity", "102,330", "109,115", "6,785",
                    "1,811.60"],
                   ["M-2002", "Warehouse", "Water", "905", "941", "36", "79.20"],
                   ["M-3001", "Depot", "Electricity", "22,870", "24,002", "1,132", "322.05"]])]),
    dict(doc="sideways-page-rotate-minus90", cls="sideways", producer="html", rules="none",
         landscape=True, page_rotate=-90, tables=[dict(
             id="sideways-page-rotate-minus90", title="Loan repayment schedule",
             align="lllrrrr",
             rows=[["No.", "Due date", "Status", "Opening", "Interest", "Principal", "Closing"],
                   ["1", "2024-07-01", "Paid", "50,000.00", "208.33", "1,966.78", "48,033.22"],
                   ["2", "2024-08-01", "Paid", "48,033.22", "200.14", "1,974.97", "46,058.25"],
                   ["3", "2024-09-01", "Paid", "46,058.25", "191.91", "1,983.20", "44,075.05"],
                   ["4", "2024-10-01", "Due", "44,075.05", "183.65", "1,991.46", "42,083.59"],
                   ["5", "2024-11-01", "Open", "42,083.59", "175.35", "1,999.76", "40,083.83"],
                   ["6", "2024-12-01", "Open", "40,083.83", "167.02", "2,008.09", "38,075.74"]])]),
    dict(doc="sideways-troff-landscape", cls="sideways", producer="troff", frame="allbox",
         landscape=True, autorotate=False, tables=[dict(
             id="sideways-troff-landscape", title="Maintenance log, press line 3",
             align="llllrrl",
             rows=[["Date", "Asset", "Work order", "Technician", "Hours", "Parts", "Result"],
                   ["2024-02-03", "Press 3A", "WO-5510", "K. Brandt", "2.5", "145.00", "Fixed"],
                   ["2024-02-11", "Press 3B", "WO-5524", "L. Ortiz", "6.0", "1,310.40",
                    "Fixed"],
                   ["2024-02-19", "Feeder 3", "WO-5531", "K. Brandt", "1.0", "0.00", "Checked"],
                   ["2024-03-02", "Press 3A", "WO-5560", "M. Hale", "4.5", "612.75", "Parts due"],
                   ["2024-03-09", "Press 3A", "WO-5567", "M. Hale", "3.0", "88.20", "Fixed"],
                   ["2024-03-21", "Robot 3", "WO-5590", "L. Ortiz", "8.5", "2,940.00",
                    "Replaced"]])]),
    dict(doc="sideways-troff-autorotate", cls="sideways", producer="troff", frame="box",
         headrule=True, landscape=True, autorotate=True, tables=[dict(
             id="sideways-troff-autorotate", title="Room bookings, main building",
             align="lllrrr",
             rows=[["Room", "Floor", "Booked by", "Seats", "Hours", "Charge"],
                   ["Board room", "5", "Finance", "16", "12.0", "480.00"],
                   ["Atlas", "3", "Sales", "8", "22.5", "562.50"],
                   ["Borealis", "3", "HR", "6", "9.0", "180.00"],
                   ["Cosmos", "2", "IT", "12", "31.0", "930.00"],
                   ["Delta", "2", "Legal", "4", "5.5", "82.50"],
                   ["Training hall", "1", "All staff", "60", "16.0", "1,600.00"]])]),
]

# ----------------------------------------------------------------------------- ActualText
# Hand-written PDF in the standard Times-Roman font: codes 1 and 2 draw the fi and fl
# ligature glyphs, inside marked-content spans whose /ActualText gives the letters.

ACTUALTEXT = [
    dict(doc="actualtext-literal", cls="actualtext", producer="pdf", at="literal", rules="none",
         tables=[dict(id="actualtext-literal", title="Cash flow summary, first quarter",
                      align="lrrr",
                      rows=[["Item", "January", "February", "March"],
                            ["Inflow from customers", "84,210.00", "79,955.50", "91,300.25"],
                            ["Outflow to suppliers", "-51,870.40", "-49,120.00", "-55,602.10"],
                            ["Office costs", "-6,420.00", "-6,420.00", "-6,515.80"],
                            ["Staff benefits", "-3,105.75", "-3,105.75", "-3,290.00"],
                            ["Net cash flow", "22,813.85", "21,309.75", "25,892.35"],
                            ["Profit share", "-", "-", "-12,000.00"]])]),
    dict(doc="actualtext-utf16", cls="actualtext", producer="pdf", at="utf16", rules="grid",
         tables=[dict(id="actualtext-utf16", title="Filing register",
                      align="llll",
                      rows=[["File", "Classification", "Filed", "Owner"],
                            ["F-101", "Confidential profiles", "2024-01-31", "HR office"],
                            ["F-102", "Office inflow records", "2024-02-14", "Finance office"],
                            ["F-103", "Conflict checks", "2024-02-29", "Legal office"],
                            ["F-104", "Field audit findings", "2024-03-15", "Internal audit"],
                            ["F-105", "Scaffolding certificates", "2024-03-28", "Facilities"]])]),
    dict(doc="actualtext-words", cls="actualtext", producer="pdf", at="word", rules="head",
         tables=[dict(id="actualtext-words", title="Department profit figures",
                      align="lrrr",
                      rows=[["Department", "Profit", "Budget", "Difference"],
                            ["Airfield services", "142,800", "130,000", "12,800"],
                            ["Inflight catering", "38,150", "41,000", "-2,850"],
                            ["Benefits office", "-4,210", "-5,000", "790"],
                            ["Traffic control", "96,400", "88,500", "7,900"],
                            ["Fulfilment centre", "12,075", "15,000", "-2,925"]])]),
    dict(doc="actualtext-ffi", cls="actualtext", producer="pdf", at="ffi", rules="none",
         tables=[dict(id="actualtext-ffi", title="Office supplies by floor",
                      align="llrr",
                      rows=[["Floor", "Item", "Quantity", "Cost"],
                            ["1", "Office chairs", "12", "2,988.00"],
                            ["1", "Coffee filters", "40", "86.00"],
                            ["2", "Baffle panels", "6", "1,140.00"],
                            ["2", "Shuffle boards", "2", "310.50"],
                            ["3", "Staff waffle iron", "1", "64.99"],
                            ["3", "Efficient heaters", "4", "719.60"],
                            ["4", "Raffle prizes", "10", "250.00"]])]),
]

# ----------------------------------------------------------------------------- right-to-left
# Arabic and Hebrew tables printed by Chromium with dir="rtl". Texts are in logical order, as
# typed. The first column is printed rightmost; l aligns to a cell's start (its right side).

RTL = [
    dict(doc="rtl-arabic-invoice", cls="rtl", producer="html", rules="grid", lang="ar",
         tables=[dict(id="rtl-arabic-invoice", title="فاتورة رقم 2024-118",
                      align="lllrr",
                      rows=[["الرقم", "البند", "الكمية", "سعر الوحدة", "المجموع"],
                            ["1", "ورق طباعة", "20", "4.50", "90.00"],
                            ["2", "حبر طابعة أسود", "3", "185.00", "555.00"],
                            ["3", "ملفات بلاستيكية", "50", "1.25", "62.50"],
                            ["4", "أقلام حبر جاف", "100", "0.75", "75.00"],
                            ["5", "آلة حاسبة مكتبية", "2", "120.00", "240.00"],
                            ["6", "خدمة التوصيل", "1", "35.00", "35.00"]])]),
    dict(doc="rtl-arabic-indic", cls="rtl", producer="html", rules="none", lang="ar",
         tables=[dict(id="rtl-arabic-indic", title="جدول المخزون",
                      align="llll",
                      rows=[["الرمز", "الصنف", "المستودع", "الكمية"],
                            ["SKU-104", "كراسي مكتب", "الرياض", "١٢٠"],
                            ["SKU-117", "طاولات اجتماعات", "جدة", "٣٥"],
                            ["SKU-122", "خزائن ملفات", "الدمام", "٤٨"],
                            ["SKU-140", "شاشات عرض", "الرياض", "٢١٠"],
                            ["SKU-151", "مصابيح مكتب", "جدة", "٩٥"]])]),
    dict(doc="rtl-hebrew-prices", cls="rtl", producer="html", rules="grid", lang="he",
         tables=[dict(id="rtl-hebrew-prices", title="מחירון שירותים",
                      align="llrrc",
                      rows=[["קוד", "שירות", "מחיר", "הנחה", "בתוקף עד"],
                            ["S-10", "ייעוץ מס", "450.00", "10%", "31.12.2024"],
                            ["S-12", "הנהלת חשבונות", "1,200.00", "5%", "31.12.2024"],
                            ["S-15", "דוח שנתי", "2,750.00", "0%", "30.06.2025"],
                            ["S-21", "ביקורת פנימית", "3,900.00", "12.5%", "30.06.2025"],
                            ["S-30", "שכר עבודה", "18.50", "0%", "31.03.2025"]])]),
    dict(doc="rtl-hebrew-budget", cls="rtl", producer="html", rules="none", lang="he",
         tables=[dict(id="rtl-hebrew-budget", title="תקציב מחלקות",
                      align="lrrr",
                      rows=[["מחלקה", "תקציב", "ביצוע", "הפרש"],
                            ["כספים", "120,000", "112,450", "7,550"],
                            ["שיווק", "85,000", "91,300", "-6,300"],
                            ["מכירות", "240,000", "236,980", "3,020"],
                            ["משאבי אנוש", "60,000", "58,125", "1,875"],
                            ["מערכות מידע", "150,000", "163,400", "-13,400"]])]),
]

DOCUMENTS = TROFF + CALC + CHROMIUM + SIDEWAYS + ACTUALTEXT + RTL
