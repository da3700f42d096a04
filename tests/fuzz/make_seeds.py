#!/usr/bin/env python3
"""Writes the hand-made seeds of the fuzz targets under seeds/<target>/.

Run from this folder; the seeds are committed, so this only needs running again after a change.
The user file target also starts from the files in tests/fixtures.
"""
import codecs
import os
import struct
import sys

# The value encoders the fixtures are written with.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from make_fixtures import extended, holding, integer, text  # noqa: E402

# Reads of the value stream target, by number.
LIST_BEGIN, LIST_END, PEEK, AT_END, INTEGER, FLOAT, SINGLE, TEXT, TEXT_INTO = range(9)


def extended_bits(significand, word):
    return struct.pack("<QH", significand, word)


def user_file(invested, head, available, user, holdings, tail=b""):
    return b"\x01" + extended(invested) + head + extended(available) + text(user) + holdings + b"\x00" + tail


VERIFIER = b"$argon2id$v=19$m=65536,t=2,p=1$hM52qekzwf1bmMmYMlqNvg$FsnAF1Du8JtyGaGvFJn8Ea00dUIl1dYJXzNh/wQds1c"
INFINITY = b"\x05" + extended_bits(1 << 63, 0x7FFF)
LARGEST = b"\x05" + extended_bits(0xFFFFFFFFFFFFFFFF, 0x7FFE)
NOT_A_NUMBER = b"\x05" + extended_bits(0xC000000000000000, 0x7FFF)
PSEUDO_DENORMAL = b"\x05" + extended_bits(0x8000000000000001, 0x0000)
UNNORMAL = b"\x05" + extended_bits(0x4000000000000000, 0x3FFF)


def cost_file(values, end=b"\x00"):
    return b"\x01" + b"".join(values) + end


DEFAULTS = [0.35, 0.40, 3, 0.10, 0.35, 0.40, 3, 0, 10, 5, 0.35, 10, 0.25, 3, 0.10, 5, 0.30, 5,
            3, 0, 0.20, 5, 0.35, 5, 0.25, 3, 5, 0.20, 0.10, 0.10, 0]


def long_double(value):
    """The nearest 10-byte form of a decimal text, worked out with integers."""
    from fractions import Fraction
    x = Fraction(value)
    if x == 0:
        return b"\x05" + bytes(10)
    sign = 0x8000 if x < 0 else 0
    x = abs(x)
    exponent = x.numerator.bit_length() - x.denominator.bit_length()
    while Fraction(2) ** exponent > x:
        exponent -= 1
    while Fraction(2) ** (exponent + 1) <= x:
        exponent += 1
    scaled = x / Fraction(2) ** (exponent - 63)
    significand = round(scaled)
    if significand >> 64:
        significand >>= 1
        exponent += 1
    return b"\x05" + extended_bits(significand, sign | (exponent + 16383))


DEFAULT_COST = [long_double(str(v)) for v in DEFAULTS]

USER_FILE = {
    "current_long_texts": user_file(
        10000.0, integer(2) + text(VERIFIER), 0.0, "x" * 300,
        holding("浦发银行" * 70, "600000", 10.5, 70000, 8, 12.34, "2026年12月15日")),
    "current_extremes": user_file(
        -1.5, integer(2) + text(b""), 3.0e38, "",
        holding("", "", 1.2e-38, -2147483648, 0, -0.0, "")
        + text("名") + text("1") + INFINITY + integer(2147483647) + integer(7) + long_double("1e-40") + text("")),
    "current_with_tail": user_file(
        1.0, integer(2) + b"\x0c" + struct.pack("<i", 3) + b"abc", 2.0, "user", b"", tail=b"\x01\x02junk"),
    "marker1_negative_password": user_file(
        5000.0, integer(1) + integer(-123456), 1000.0, "李四",
        holding("上海转债", "110001", 101.5, 1000, 6, 99.75, "2025年1月2日")),
    "oldest_integer_floats": b"\x01" + integer(3000) + integer(0) + integer(-7) + text("王五")
    + text("基金开元") + text("500001") + integer(1) + integer(2000) + integer(2) + integer(40000) + b"\x00",
    "type_out_of_range": user_file(1.0, integer(2) + text(VERIFIER), 2.0, "u",
                                   holding("n", "c", 1.0, 1, 9, 1.0, "d")),
    "not_a_number_price": user_file(1.0, integer(2) + text(VERIFIER), 2.0, "u",
                                    text("n") + text("c") + NOT_A_NUMBER + integer(1) + integer(1)
                                    + extended(1.0) + text("d")),
    "beyond_single": user_file(1.0, integer(2) + text(VERIFIER), 2.0, "u",
                               text("n") + text("c") + LARGEST + integer(1) + integer(1)
                               + PSEUDO_DENORMAL + text("d")),
}

COST_FILE = {
    "defaults": cost_file(DEFAULT_COST),
    "eighth": cost_file([long_double("0.125")] + DEFAULT_COST[1:]),
    "cut_after_ten": cost_file(DEFAULT_COST[:10], end=b""),
    "thirty_two": cost_file(DEFAULT_COST + [long_double("1")]),
    "tail_after_end": cost_file(DEFAULT_COST, end=b"\x00\x05junk"),
    "negative": cost_file([long_double("-3.5")] + DEFAULT_COST[1:]),
    "integer_items": cost_file([integer(10), integer(-300), integer(100000)] + DEFAULT_COST[3:]),
    "empty": b"",
    "largest": cost_file([LARGEST] + DEFAULT_COST[1:]),
    "odd_encodings": cost_file([PSEUDO_DENORMAL, UNNORMAL, NOT_A_NUMBER, INFINITY] + DEFAULT_COST[4:]),
    "ten_point_oh_nine_five": cost_file([long_double("10.095"), long_double("999999999999999.995")]
                                        + DEFAULT_COST[2:]),
}


def value_stream(reads, stream, bytes_per_read=0):
    return bytes([len(reads), bytes_per_read]) + bytes(reads) + stream


def current_reads(holdings):
    reads = [LIST_BEGIN, SINGLE, INTEGER, PEEK, TEXT, SINGLE, TEXT]
    for _ in range(holdings):
        reads += [AT_END, TEXT_INTO, TEXT_INTO, SINGLE, INTEGER, INTEGER, SINGLE, TEXT_INTO]
    return reads + [AT_END, LIST_END]


with open("../fixtures/current.usr", "rb") as f:
    CURRENT = f.read()

VALUE_STREAM = {
    "current_user_file": value_stream(current_reads(2), CURRENT, 3),
    "cost_file": value_stream([LIST_BEGIN] + [FLOAT] * 31 + [LIST_END], COST_FILE["defaults"]),
    "integers": value_stream([INTEGER] * 8 + [FLOAT] * 3,
                             integer(1) + integer(-128) + integer(127) + integer(128) + integer(-129)
                             + integer(32767) + integer(32768) + integer(-32769)
                             + integer(5) + integer(1000) + integer(-2147483648), 1),
    "texts": value_stream([TEXT, TEXT, TEXT, TEXT_INTO, TEXT],
                          text("abc") + b"\x0c\x03\x00\x00\x00abc" + text(b"a" * 255) + text(b"b" * 256)
                          + b"\x0c\xff\xff\xff\xff", 2),
    "text_beyond_stream": value_stream([TEXT], b"\x0c\x00\x00\x00\x7fabc"),
    "odd_floats": value_stream([FLOAT, SINGLE, FLOAT, SINGLE, SINGLE, FLOAT, SINGLE],
                               PSEUDO_DENORMAL + PSEUDO_DENORMAL + UNNORMAL + INFINITY + LARGEST
                               + NOT_A_NUMBER + NOT_A_NUMBER),
    "wrong_tags": value_stream([PEEK, AT_END, INTEGER], extended(10.0)),
    "list_end_expected": value_stream([LIST_BEGIN, LIST_END], b"\x01\x02\x01\x00"),
    "at_end_of_stream": value_stream([LIST_BEGIN, AT_END], b"\x01"),
}

NUMBER_TEXT = {
    "whole": b"12",
    "blanks": b"\t-3.25\r\n",
    "lone_point": b".",
    "signed_lone_point": b"-.",
    "exponent": b"1.5E-2",
    "eighth": b"0.125",
    "ten_point_oh_nine_five": b"10.095",
    "largest_text": b"1.18973149535723176502e4932",
    "beyond_largest": b"1.18973149535723177e4932",
    "tiny": b"1e-5000",
    "int_max": b"2147483647",
    "int_min": b"-2147483648",
    "int_beyond": b"2147483648",
    "leading_zeros": b"  0000000000000000012 ",
    "two_points": b"1..2",
    "bare_exponent": b"1e",
    "sign_only": b"+",
    "empty": b"",
    "raw_largest": extended_bits(0xFFFFFFFFFFFFFFFF, 0x7FFE) + b"7",
    "raw_half_cent": long_double("0.005")[1:] + b"x",
    "raw_pseudo_denormal": extended_bits(0x8000000000000001, 0) + b"0",
    "many_nines": b"999999999999999999.995",
}

# The statements and price lists of the reader tests, as written by their generator, and a few
# more made here. The targets also take every input as choices for a statement or a list that
# they write themselves; the last seeds are such choices.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures",
                                "statements"))
import make_statements  # noqa: E402

STATEMENT_FILE = {name.replace(".", "_"): make(make_statements.account())
                  for name, make in make_statements.STATEMENTS.items()}
STATEMENT_FILE.update({name.replace(".", "_"): data
                       for name, data in make_statements.OTHER_FILES.items()})
STATEMENT_FILE.update({
    "html_entities_and_spans": (
        "<TABLE><tr><th>成交日期</th><th>证券代码</th><th>操作</th><th>成交数量</th>"
        "<th>成交价格</th><th>发生金额</th></tr>"
        "<tr><td>2026年1月5日</td><td x:str>=\"600036\"</td><td>&#35777;&#x5238;买入</td>"
        "<td>1,000</td><td>&nbsp;39.85&nbsp;</td><td>-39,860.36</td></tr>"
        "<tr><td colspan=5>合计<!-- </td> --></td><td>&amp;&lt;&gt;&#128512;</td>"
        "<script>'<tr>'</script></table>").encode("gbk"),
    "csv_quotes_across_lines": (
        "成交日期,证券代码,证券名称,操作,成交数量,成交价格,佣金,规费,结算费,本次金额\r\n"
        '2026/01/05,"=""600036""","招商\r\n银行",证券卖出,-500,41.16,4.04,1.11,0.01,'
        '"20,564.35"\r\n'
        '20260106,000001,"平安""银行",红股入账,400,,,,,\n"unclosed,\n').encode("utf-8"),
    "utf16_without_pair": codecs.BOM_UTF16_LE + "成交日期\t证券代码\t操作\t成交数量\t成交价格\r\n"
    "20260105\t600036\t买入\t100\t10.00\r\n".encode("utf-16-le")[:-1] + b"\x00\xd8",
    "choices_every_byte": bytes(range(256)),
    "choices_ones": b"\x01" * 200,
    "choices_high": bytes(range(255, -1, -1)) * 2,
})

PRICE_TABLE = {os.path.basename(name).replace(".", "_"): data
               for name, data in make_statements.PRICES.items()}
PRICE_TABLE.update({
    "pasted_quotes": "代码\t名称\t现价\r\n600036\t招商银行\t40.50\r\n合计\t\t\r\n".encode("gbk"),
    "headerless_csv": b"1,600036,+1.25%,40.50,\"1,234\"\n2,000001,-0.42%,11.86,987\n",
    "spreadsheet": b"PK\x03\x04" + bytes(20),
    "choices_every_byte": bytes(range(256)),
    "choices_ones": b"\x01" * 120,
})

# Journals as the program writes them (UTF-8 behind a byte order mark), as people and other
# programs leave them, and damaged; the last seeds are choices of a journal the target writes.
JOURNAL_HEADER = ("日期,类别,代码,名称,类型,数量,价格,成交金额,佣金,印花税,过户费,其他费用,资金变动,"
                  "资金余额,计费规则,来源,来源文件,来源行,成交编号,发生金额\r\n")


def journal_first_line(digest="b" * 64, previous="a" * 64, entries=1):
    return (f"Qentro交易流水,格式版本,1,用户文件SHA-256,{digest},上次保存的用户文件SHA-256,"
            f"{previous},上次保存时的行数,{entries}\r\n")


JOURNAL_LINES = (
    "2026-01-05,期初,,,,,,,,,,,50000.00,50000.00,classic,录入,,,,\r\n"
    "2026-01-05,期初,000001,平安银行,深圳A股,300,11.86,3547.70,,,,,0.00,50000.00,classic,录入,,,,\r\n"
    "2026-01-06,买入,600036,招商银行,上海A股,1000,39.85,39850.00,10.00,0.00,0.40,0.00,-39860.40,"
    "10139.60,today,录入,,,,\r\n"
    "2026-06-20,红利,600036,\"招商\r\n\"\"银行\"\"\",上海A股,,,,,,,,972.00,11111.60,today,对账单,"
    "交割单.xls,12,\"T,1\",972.00\r\n"
    "2026-07-01,编辑,''600,'=1+1,柜台基金,1000,,,,,,,0.00,11111.60,classic,录入,,,,\r\n"
    "2026-07-02,期初（外部修改）,,,,,,,,,,,-12.34,11099.26,today,录入,,,,\r\n")
JOURNAL = journal_first_line(entries=2) + JOURNAL_HEADER + JOURNAL_LINES
BOM = codecs.BOM_UTF8

JOURNAL_FILE = {
    "written": BOM + JOURNAL.encode("utf-8"),
    "without_mark": JOURNAL.encode("utf-8"),
    "line_feeds": BOM + JOURNAL.replace("\r\n", "\n").encode("utf-8"),
    "empty_journal": BOM + (journal_first_line("", "", 0) + JOURNAL_HEADER).encode("utf-8"),
    "stray_bytes": BOM + (journal_first_line(entries=0) + JOURNAL_HEADER).encode("utf-8")
    + "2026-01-05,编辑,\uf7ff\uf7b0,\uf7aa\uf7a1,,,,,,,,,0.00,0.00,classic,录入,,,,\r\n".encode("utf-8"),
    "saved_as_gbk": JOURNAL.encode("gbk"),
    "cut_short": (BOM + JOURNAL.encode("utf-8"))[:-7],
    "unclosed_quote": BOM + (journal_first_line(entries=0) + JOURNAL_HEADER
                             + "2026-01-05,\"期初,,,\r\n").encode("utf-8"),
    "later_version": BOM + JOURNAL.replace(",1,用户", ",2,用户").encode("utf-8"),
    "bad_cells": BOM + (journal_first_line(entries=0) + JOURNAL_HEADER
                        + "2026-02-30,转账,x,y,港股,1.5,1e3,1.234,,,,,,,new,导入,a,0,,x\r\n").encode("utf-8"),
    "amount_beyond_64_bits": BOM + (journal_first_line(entries=0) + JOURNAL_HEADER
                                    + "2026-01-05,期初,,,,,,,,,,,99999999999999999999,0,classic,录入,,,,\r\n"
                                    ).encode("utf-8"),
    "choices_every_byte": bytes(range(256)),
    "choices_ones": b"\x01" * 300,
    "choices_high": bytes(range(255, -1, -1)) * 3,
}

for target, seeds in (("user_file", USER_FILE), ("cost_file", COST_FILE),
                      ("value_stream", VALUE_STREAM), ("number_text", NUMBER_TEXT),
                      ("statement_file", STATEMENT_FILE), ("price_table", PRICE_TABLE),
                      ("journal_file", JOURNAL_FILE)):
    os.makedirs(os.path.join("seeds", target), exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join("seeds", target, name), "wb") as f:
            f.write(data)
