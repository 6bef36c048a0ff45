#!/usr/bin/python3
"""Writes the two sample statements into the folder given as the only
argument: music.pdf (a music-royalty distribution statement) and
monthly.pdf (a monthly partner statement), with music.json and monthly.json
beside them listing every row of text each page carries: its baseline, font
size and cells (text, left and right edge in points, y upward).

Every name, code and figure is made up. The pages use IPA Gothic through
Debian's python3-reportlab, so run this with /usr/bin/python3. The output is
the same bytes on every run.
"""

import json
import os
import sys

from reportlab import rl_config
from reportlab.lib.colors import Color
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

FONT = "IPAGothic"
FONT_FILE = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
WIDTH, HEIGHT = 595, 842

rl_config.invariant = 1
pdfmetrics.registerFont(TTFont(FONT, FONT_FILE))

INK = Color(0.14, 0.23, 0.25)
RULE = Color(0.55, 0.6, 0.62)
SHADE = Color(0.9, 0.94, 0.94)


def yen(value):
    """¥ amounts; negatives with the triangle Japanese statements use."""
    text = "{:,}".format(abs(value))
    return ("△" + text) if value < 0 else ("¥" + text)


def plain(value):
    text = "{:,}".format(abs(value))
    return ("△" + text) if value < 0 else text


class Sheet:
    """A canvas that records each row of text it draws."""

    def __init__(self, path, title):
        self.path = path
        self.canvas = canvas.Canvas(path, pagesize=(WIDTH, HEIGHT), pageCompression=1)
        self.canvas.setTitle(title)
        self.canvas.setAuthor("brisnel sample generator")
        self.pages = []
        self.rows = []

    def row(self, baseline, size, cells):
        """cells: (x, text, align) with align "l" or "r" (x is then the right
        edge). The row's cells must stand far enough apart that a reader
        keeps them as separate cells."""
        placed = []
        for x, text, align in cells:
            width = pdfmetrics.stringWidth(text, FONT, size)
            left = x - width if align == "r" else x
            placed.append({"text": text, "left": round(left, 4), "right": round(left + width, 4)})
        placed.sort(key=lambda c: c["left"])
        for a, b in zip(placed, placed[1:]):
            assert b["left"] - a["right"] >= 1.5 * size, (a, b)
        for c in placed:
            assert "  " not in c["text"] and c["text"] == c["text"].strip(), c
        self.canvas.setFillColor(INK)
        self.canvas.setFont(FONT, size)
        for c in placed:
            self.canvas.drawString(c["left"], baseline, c["text"])
        self.rows.append({"baseline": baseline, "size": size, "cells": placed})

    def rule(self, x0, y0, x1, y1, width=0.6):
        self.canvas.setStrokeColor(RULE)
        self.canvas.setLineWidth(width)
        self.canvas.line(x0, y0, x1, y1)

    def shade(self, x0, y0, x1, y1):
        self.canvas.setFillColor(SHADE)
        self.canvas.rect(x0, y0, x1 - x0, y1 - y0, stroke=0, fill=1)

    def end_page(self):
        # Texts drawn on one baseline are one row for a reader.
        merged = {}
        for r in self.rows:
            key = r["baseline"]
            assert key not in merged or merged[key]["size"] == r["size"], r
            if key in merged:
                merged[key]["cells"] = sorted(merged[key]["cells"] + r["cells"], key=lambda c: c["left"])
            else:
                merged[key] = r
        rows = sorted(merged.values(), key=lambda r: -r["baseline"])
        self.pages.append({"width": WIDTH, "height": HEIGHT, "rows": rows})
        self.rows = []
        self.canvas.showPage()

    def save(self):
        self.canvas.save()
        with open(os.path.splitext(self.path)[0] + ".json", "w", encoding="utf-8") as f:
            json.dump({"pages": self.pages}, f, ensure_ascii=False, indent=2)
            f.write("\n")


def table(sheet, top, step, columns, header, lines, size=9):
    """A ruled table: a shaded header row, then one row per line. columns are
    (x, align, left rule, right rule); returns the baseline below the last
    row."""
    left, right = columns[0][2], columns[-1][3]
    y = top
    sheet.shade(left, y - step, right, y)
    rows = [header] + lines
    for i, cells in enumerate(rows):
        baseline = y - step + (step - size) / 2 + 1.5
        sheet.row(baseline, size, [(columns[k][0], text, columns[k][1])
                                   for k, text in enumerate(cells) if text])
        sheet.rule(left, y, right, y, 0.9 if i == 0 else 0.5)
        y -= step
    sheet.rule(left, y, right, y, 0.9)
    for _, _, l, _ in columns:
        sheet.rule(l, top, l, y)
    sheet.rule(right, top, right, y)
    return y


# ------------------------------------------------------------ music royalty

TITLES = ["春風のメロディ", "夜明けのカノン", "港町ワルツ", "青い坂道", "星屑ステーション",
          "雨上がりの約束", "潮騒ダイアリー", "千年の灯", "ひまわり通り", "君と見た夕焼け",
          "月夜のセレナーデ", "風の停車場", "白い帆船", "さくら並木", "銀河鉄道の朝",
          "ふるさと行進曲", "真夏のリフレイン", "coffee break", "Blue Harbor", "Night Drive"]
USES = [("放送", 310), ("配信", 42), ("演奏", 1250), ("録音", 96), ("カラオケ", 18), ("BGM", 7)]


def music_lines():
    lines = []
    for i in range(44):
        title = TITLES[(i * 7) % len(TITLES)]
        use, rate = USES[(i * 5 + i // 3) % len(USES)]
        count = 3 + (i * 37) % 480
        share = (50, 75, 100)[(i * 2) % 3]
        amount = count * rate * share // 100
        if i % 13 == 9:  # a correction of an earlier distribution
            use, count, amount = "返還調整", 1, -(1200 + (i * 311) % 9000)
        code = "W-{:05d}".format(10321 + i * 173)
        lines.append((i + 1, code, title, use, count, share, amount))
    return lines


MUSIC_COLUMNS = [(52, "r", 36, 60), (68, "l", 60, 122), (128, "l", 122, 262),
                 (268, "l", 262, 330), (390, "r", 330, 396), (440, "r", 396, 446),
                 (552, "r", 446, 558)]
MUSIC_HEADER = ["No.", "作品コード", "作品名", "利用区分", "利用数", "分配率", "分配額"]


def music_cells(line):
    no, code, title, use, count, share, amount = line
    return [str(no), code, title, use, plain(count), "{}%".format(share) if amount > 0 else "", yen(amount)]


def music(out):
    lines = music_lines()
    total = sum(l[6] for l in lines)
    tax = -(total * 1021 // 10000)
    pages = [lines[:18], lines[18:38], lines[38:]]
    s = Sheet(os.path.join(out, "music.pdf"), "著作権使用料分配明細書")

    s.row(800, 18, [(40, "著作権使用料分配明細書", "l"), (555, "2024年7月31日発行", "r")])
    s.row(772, 10, [(40, "一般社団法人 みなと音楽著作権協会", "l"), (555, "明細書番号 MR-2024-0718", "r")])
    s.rule(40, 762, 555, 762, 1.2)
    cover = [("支払先", "株式会社 ハルカゼ音楽出版 御中"),
             ("権利者コード", "RH-004127"),
             ("分配対象期間", "2024年4月1日〜2024年6月30日"),
             ("支払予定日", "2024年8月20日"),
             ("分配金額合計", yen(total)),
             ("源泉徴収税額", yen(tax)),
             ("差引支払額", yen(total + tax))]
    y = 738
    for label, value in cover:
        s.row(y, 10, [(48, label, "l"), (150, value, "l")])
        s.rule(40, y - 6, 330, y - 6, 0.4)
        y -= 20
    s.row(y - 6, 9, [(40, "源泉徴収税額は分配金額合計の10.21%です。", "l")])

    top = y - 30
    for number, part in enumerate(pages, start=1):
        if number > 1:
            s.row(800, 12, [(40, "著作権使用料分配明細書（続き）", "l"), (555, "明細書番号 MR-2024-0718", "r")])
            s.rule(40, 790, 555, 790, 1.2)
            top = 770
        body = [music_cells(l) for l in part]
        body.append(["", "", "小計", "", "", "", yen(sum(l[6] for l in part))])
        if number == len(pages):
            body.append(["", "", "合計", "", "", "", yen(total)])
        bottom = table(s, top, 19, MUSIC_COLUMNS, MUSIC_HEADER, body)
        if number == len(pages):
            s.row(bottom - 24, 9, [(40, "△は減額（返還調整）を表します。", "l")])
        s.row(40, 9, [(297.5 - pdfmetrics.stringWidth("{} / {}".format(number, len(pages)), FONT, 9) / 2,
                        "{} / {}".format(number, len(pages)), "l")])
        s.end_page()
    s.save()


# ---------------------------------------------------------- monthly partner

ITEMS = [("MT-1024", "制御基板A", 4800), ("MT-2210", "電源ユニット", 12500), ("MT-0307", "配線キット", 980),
         ("MT-5120", "温度センサー", 3200), ("MT-0911", "取付金具", 240), ("MT-3301", "表示パネル", 18600),
         ("MT-4402", "冷却ファン", 1450), ("MT-7788", "保守部品セット", 7600)]


def monthly_lines():
    lines = []
    day, slip = 2, 1
    for i in range(38):
        if i % 3 == 0 and i:
            day += 1 + (i % 2)
            slip = 1
        code, name, price = ITEMS[(i * 3 + day) % len(ITEMS)]
        qty = 1 + (i * 7 + day) % 24
        note = ""
        if i % 11 == 6:
            qty, note = -(1 + i % 3), "返品"
        elif i % 9 == 4:
            note = "特急"
        lines.append(("9/{:02d}".format(day), "D{:02d}{:02d}-{}".format(9, day, slip), code, name, qty, price,
                      qty * price, note))
        slip += 1
    return lines


MONTHLY_COLUMNS = [(42, "l", 36, 78), (84, "l", 78, 150), (156, "l", 150, 206), (212, "l", 206, 300),
                   (336, "r", 300, 342), (398, "r", 342, 404), (470, "r", 404, 480), (490, "l", 480, 558)]
MONTHLY_HEADER = ["日付", "伝票番号", "品番", "品名", "数量", "単価", "金額", "備考"]


def monthly(out):
    lines = monthly_lines()
    sales = sum(l[6] for l in lines)
    tax = sales // 10
    carried, paid = 1_386_450, -1_386_450
    billed = carried + paid + sales + tax
    pages = [lines[:22], lines[22:]]
    s = Sheet(os.path.join(out, "monthly.pdf"), "取引明細書")

    s.row(800, 18, [(40, "取引明細書（2024年9月分）", "l"), (555, "2024年9月30日締", "r")])
    s.row(770, 12, [(40, "株式会社ミナトテック 御中", "l"), (555, "東和商事株式会社", "r")])
    s.row(752, 9, [(40, "取引先コード C-20931", "l"), (555, "登録番号 T4012345678901", "r")])
    s.rule(40, 742, 555, 742, 1.2)
    cover = [("前月繰越額", yen(carried)), ("今月入金額", yen(paid)), ("今月取引額", yen(sales)),
             ("消費税額", yen(tax)), ("今月請求額", yen(billed))]
    y = 718
    for label, value in cover:
        s.row(y, 10, [(48, label, "l"), (250, value, "r")])
        s.rule(40, y - 6, 260, y - 6, 0.4)
        y -= 20
    s.row(718, 10, [(330, "お支払期限 2024年10月31日", "l")])
    s.row(698, 10, [(330, "振込先 みなと銀行 本店 普通 1234567", "l")])

    top = y - 20
    for number, part in enumerate(pages, start=1):
        if number > 1:
            s.row(800, 12, [(40, "取引明細書（2024年9月分）続き", "l"), (555, "東和商事株式会社", "r")])
            s.rule(40, 790, 555, 790, 1.2)
            top = 770
        body = [[d, slip, code, name, plain(qty), plain(price), plain(amount), note]
                for d, slip, code, name, qty, price, amount, note in part]
        body.append(["", "", "", "小計", "", "", plain(sum(l[6] for l in part)), ""])
        if number == len(pages):
            body.append(["", "", "", "合計", "", "", plain(sales), ""])
            body.append(["", "", "", "消費税（10%）", "", "", plain(tax), ""])
        bottom = table(s, top, 20, MONTHLY_COLUMNS, MONTHLY_HEADER, body)
        if number == len(pages):
            s.row(bottom - 24, 9, [(40, "数量・金額の△は返品による減額です。", "l")])
        label = "{} / {}".format(number, len(pages))
        s.row(40, 9, [(297.5 - pdfmetrics.stringWidth(label, FONT, 9) / 2, label, "l")])
        s.end_page()
    s.save()


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    music(out)
    monthly(out)


if __name__ == "__main__":
    main()
