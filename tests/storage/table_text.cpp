// Tables that other programs export: encodings told apart and turned into code page 936, rows and
// cells of tab-separated text, CSV and HTML, and the numbers and dates in their cells.

#include "storage/table_text.h"

#include <QTest>
#include <string>

#include "storage/text_encoding.h"
#include "storage_test_support.h"

// Feeds hand-made bytes and cells to the table readers, one stage at a time, and compares each
// result with an expected value written beside it. The stages follow a file's path: its encoding
// or workbook signature is recognised, text is turned into code page 936, the text is split into
// rows of cells, and cells are cleaned and read as decimals or dates. Most tests are pairs: a
// _data slot fills a table of named cases and the slot of the same name runs once per case. Plain
// literals here are code page 936 bytes, so expected texts depend on the test being compiled with
// that execution character set.
Q_DECLARE_METATYPE(qentro::TextEncoding)
Q_DECLARE_METATYPE(qentro::SpreadsheetKind)
Q_DECLARE_METATYPE(qentro::TableFormat)
Q_DECLARE_METATYPE(std::string)

using namespace qentro;
using qentro::test::FromHex;
using qentro::test::Hex;

namespace {

// UTF-8 bytes, whatever the execution character set of this test (code page 936).
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Begins with the byte order mark FF FE and then writes each code unit as it stands, without
// checking surrogate pairs. The cases below rely on this to build text that is not valid UTF-16.
std::string Utf16Le(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    // Low byte first: U+4EE3 becomes E3 4E.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// Rows as text for comparing: "line:cell|cell" per row, rows joined by newlines.
QByteArray Rows(const std::vector<TableRow>& rows) {
  QByteArray text;
  for (const TableRow& row : rows) {
    // A row already written is at least its number and a colon, so empty text can only mean that
    // no row came before. Cells are not escaped: a line end or "|" inside a cell appears as itself
    // in the expected text.
    if (!text.isEmpty()) text += '\n';
    text += QByteArray::number(row.line) + ':';
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
      if (i > 0) text += '|';
      text += QByteArray::fromStdString(row.cells[i]);
    }
  }
  return text;
}

}  // namespace

// Qt Test finds the _data slots by name, so a pair must be renamed together, and each QFETCH must
// use the column's exact name and type.
class TableTextTest final : public QObject {
  Q_OBJECT

 private slots:
  void encodingIsToldFromTheBytes_data();
  void encodingIsToldFromTheBytes();
  void spreadsheetFilesAreKnownByTheirSignature_data();
  void spreadsheetFilesAreKnownByTheirSignature();
  void rowsAndCells_data();
  void rowsAndCells();
  void rowsKeepAtMostTheMostCells_data();
  void rowsKeepAtMostTheMostCells();
  void htmlIsKnownByItsFirstCharacter();
  void cellsAreCleaned_data();
  void cellsAreCleaned();
  void decimals_data();
  void decimals();
  void dates_data();
  void dates();
  void headerNamesEndAtAParenthesis();
};

// The text column holds the expected bytes in code page 936, whatever encoding the input has.
void TableTextTest::encodingIsToldFromTheBytes_data() {
  QTest::addColumn<std::string>("bytes");
  QTest::addColumn<TextEncoding>("encoding");
  QTest::addColumn<std::string>("text");

  QTest::newRow("GBK") << std::string("代码\t名称") << TextEncoding::Gbk
                       << std::string("代码\t名称");
  QTest::newRow("UTF-8") << Utf8(u8"代码,名称") << TextEncoding::Utf8 << std::string("代码,名称");
  QTest::newRow("UTF-8 with its mark")
      << "\xEF\xBB\xBF" + Utf8(u8"代码") << TextEncoding::Utf8Bom << std::string("代码");
  QTest::newRow("UTF-16LE with its mark")
      << Utf16Le(u"代码\t1,234.50\r\n") << TextEncoding::Utf16LeBom
      << std::string("代码\t1,234.50\r\n");
  // Plain ASCII bytes are the same in both encodings; this case fixes the choice on UTF-8.
  QTest::newRow("ASCII is UTF-8") << std::string("600036\t40.50") << TextEncoding::Utf8
                                  << std::string("600036\t40.50");
  // The expected literal is in two pieces because a hex escape takes every hex digit after it:
  // "\x805" would be one escape and not 0x80 followed by "5". The other split literals in this
  // table have the same reason, since b and c are hex digits too.
  QTest::newRow("euro sign from UTF-8 is the code page's 0x80")
      << Utf8(u8"€5") << TextEncoding::Utf8
      << std::string(
             "\x80"
             "5");
  // What code page 936 has no place for becomes "?", one for each character.
  QTest::newRow("UTF-8 character outside the code page")
      << Utf8(u8"A😀B\u00C5") << TextEncoding::Utf8 << std::string("A?B?");
  // All four bytes make one character, so one "?" stands for them. Reading them in pairs or singly
  // would give more than one.
  QTest::newRow("GB18030 four-byte character")
      << std::string("\x95\x32\x82\x36科技") << TextEncoding::Gbk << std::string("?科技");
  // U+20000 takes two code units, D840 DC00, yet gives a single "?".
  QTest::newRow("UTF-16 pair outside the code page")
      << Utf16Le(u"\U00020000科") << TextEncoding::Utf16LeBom << std::string("?科");
  // The lone D800 gives one "?" without swallowing the b after it, and the single byte left at the
  // end gives another.
  QTest::newRow("UTF-16 lone surrogate and odd last byte")
      << Utf16Le(
             u"a\xD800"
             u"b") +
             "c"
      << TextEncoding::Utf16LeBom << std::string("a?b?");
  // The mark settles the encoding even though the bytes after it are broken. Each bad byte gets
  // its own "?": E4 B8 is a character cut short and gives two, FF gives one.
  QTest::newRow("broken UTF-8 after its mark") << std::string(
                                                      "\xEF\xBB\xBF"
                                                      "a\xE4\xB8"
                                                      "b\xFF"
                                                      "c")
                                               << TextEncoding::Utf8Bom << std::string("a??b?c");
  // A lead byte without its second byte never takes the separator after it.
  QTest::newRow("GBK lead byte before a tab") << std::string(
                                                     "\xB0\t\xFF"
                                                     "1\xB0")
                                              << TextEncoding::Gbk << std::string("?\t?1?");
}

void TableTextTest::encodingIsToldFromTheBytes() {
  QFETCH(std::string, bytes);
  QFETCH(TextEncoding, encoding);
  QFETCH(std::string, text);
  // The two steps are checked separately first, then DecodeText, which must give the same encoding
  // and text from the bytes alone. Hex keeps a mismatch readable when the bytes are not printable.
  QCOMPARE(DetectEncoding(bytes), encoding);
  QCOMPARE(Hex(ToCodePage936(bytes, encoding)), Hex(text));
  const DecodedText decoded = DecodeText(bytes);
  QCOMPARE(decoded.encoding, encoding);
  QCOMPARE(Hex(decoded.text), Hex(text));
}

void TableTextTest::spreadsheetFilesAreKnownByTheirSignature_data() {
  QTest::addColumn<std::string>("bytes");
  QTest::addColumn<SpreadsheetKind>("kind");
  // FromHex is needed for bytes with zeros in them: a std::string made from a plain literal would
  // stop at the first 00.
  QTest::newRow("BIFF workbook") << FromHex("D0 CF 11 E0 A1 B1 1A E1 00 00")
                                 << SpreadsheetKind::Biff;
  QTest::newRow("ZIP workbook") << FromHex("50 4B 03 04 14 00") << SpreadsheetKind::Zip;
  // Shares the first two bytes, "PK", with a ZIP file; they are not enough without 03 04.
  QTest::newRow("text") << std::string("PK\tx") << SpreadsheetKind::None;
  // Seven of the eight signature bytes: a file shorter than the signature must be handled and does
  // not match.
  QTest::newRow("signature cut short") << FromHex("D0 CF 11 E0 A1 B1 1A") << SpreadsheetKind::None;
  QTest::newRow("empty") << std::string() << SpreadsheetKind::None;
}

void TableTextTest::spreadsheetFilesAreKnownByTheirSignature() {
  QFETCH(std::string, bytes);
  QFETCH(SpreadsheetKind, kind);
  QCOMPARE(SpreadsheetSignature(bytes), kind);
}

void TableTextTest::rowsAndCells_data() {
  QTest::addColumn<TableFormat>("format");
  QTest::addColumn<std::string>("text");
  QTest::addColumn<QByteArray>("rows");

  QTest::newRow("tabs, line ends, blank lines")
      << TableFormat::Tabbed << std::string("a\tb\r\n\r\n \t \nc\t1,234.50\rd")
      << QByteArray("1:a|b\n4:c|1,234.50\n5:d");
  // The third cell is a formula inside a quoted cell: removing the outer quotes leaves ="000001",
  // which is then unwrapped to 000001. The blank last cell stays as an empty one because its row
  // has other text.
  QTest::newRow("tabs, quoted cells and formulas")
      << TableFormat::Tabbed << std::string("\"a\"\"b\"\t=\"600036\"\t\"=\"\"000001\"\"\"\t ")
      << QByteArray("1:a\"b|600036|000001|");
  QTest::newRow("CSV quoting") << TableFormat::Csv
                               << std::string("a,\"b,c\",\"d\"\"e\"\r\n\"1,234.50\",x")
                               << QByteArray("1:a|b,c|d\"e\n2:1,234.50|x");
  QTest::newRow("CSV line end inside quotes")
      << TableFormat::Csv << std::string("\"a\nb\",c\r\n\"d\r\ne\"\r\nf\n")
      << QByteArray("1:a\nb|c\n3:d\r\ne\n5:f");
  QTest::newRow("CSV formulas") << TableFormat::Csv
                                << std::string("\"=\"\"600036\"\"\",=\"000001\", \"x\" ")
                                << QByteArray("1:600036|000001|x");
  // With no closing quote to be found, the opening quote is an ordinary character and the row ends
  // at its line end. Otherwise one stray quote would swallow the rows after it.
  QTest::newRow("CSV quote that nothing closes")
      << TableFormat::Csv << std::string("a,\"b\nc,d\n") << QByteArray("1:a|\"b\n2:c|d");
  // The doubled quote is a quote in the cell: nothing closes the cell, which runs to the end.
  QTest::newRow("CSV quoted cell that nothing closes")
      << TableFormat::Csv << std::string("x,\"a\"\"\nb") << QByteArray("1:x|a\"\nb");
  QTest::newRow("CSV text after closing quote")
      << TableFormat::Csv << std::string("\"a\"b,c") << QByteArray("1:ab|c");
  // A row of nothing but empty cells is dropped like a blank line, while empty cells beside a
  // filled one are kept so that columns stay in place.
  QTest::newRow("CSV empty cells")
      << TableFormat::Csv << std::string(",,\n,x,\n") << QByteArray("2:|x|");
  // For HTML the number counts table rows, not source lines: the header row stands on the second
  // line of the text and is still 1. Text outside cells is dropped, and tag names match in either
  // case.
  QTest::newRow("HTML rows and cells")
      << TableFormat::Html
      << std::string(
             "<html><body><p>标题</p><table border=1>\r\n"
             "<tr><th>代码</th><th align=\"center\">现价</th></tr>\r\n"
             "<TR CLASS=x><TD>600036</TD><Td>40.50</tD></TR>\r\n</table></body></html>")
      << QByteArray("1:代码|现价\n2:600036|40.50");
  // Blanks written as entities are trimmed from a cell's ends like typed ones. An unknown or empty
  // entity stays as written, and a number with no character in the code page, or zero, becomes
  // "?".
  QTest::newRow("HTML entities")
      << TableFormat::Html
      << std::string(
             "<tr><td>&nbsp;A&amp;B&lt;&gt;&quot;&apos;&#20013;&#x6587;&#12288;</td>"
             "<td>&nbsp</td><td>&unknown; &#;</td><td>&#128512;x&#0;</td></tr>")
      << QByteArray("1:A&B<>\"'中文||&unknown; &#;|?x?");
  // A run of blanks and line ends shrinks to one blank and a br counts as a blank, but a comment
  // vanishes without one, giving "xz". A "<" followed by a blank opens no tag.
  QTest::newRow("HTML text inside cells")
      << TableFormat::Html
      << std::string(
             "<tr><td> <b>招商</b>\r\n  <font color=red>银行</font> </td>"
             "<td>a<br>b</td><td>x<!-- <td>y</td> -->z</td><td>1 < 2</td></tr>")
      << QByteArray("1:招商 银行|a b|xz|1 < 2");
  QTest::newRow("HTML attribute holding >")
      << TableFormat::Html << std::string("<tr><td title=\"a>b\" x='c>d'>1</td><td>2</td></tr>")
      << QByteArray("1:1|2");
  // A span of 3 adds two empty cells so that 9 lands in the fourth column, whereas the span of 999
  // gives just one cell. A new tr ends the row before it, and the third row, being empty, is
  // counted but left out.
  QTest::newRow("HTML spans and rows without tr")
      << TableFormat::Html
      << std::string(
             "<table><td colspan=\"3\">合计</td><td>9</td><tr><td colspan=999>a</td>"
             "<td>b</td><tr><td></td></tr><tr><td>c</td>")
      << QByteArray("1:合计|||9\n2:a|b\n4:c");
  // The td inside the style and script texts must open no cell; the script ends at its closing tag
  // although the case differs.
  QTest::newRow("HTML script and style")
      << TableFormat::Html
      << std::string(
             "<style>td{x:'<td>'}</style><tr><td>a<script>document.write('<td>b')"
             "</SCRIPT></td></tr>")
      << QByteArray("1:a");
  // The second td tag is cut off inside its attribute and still gives an empty cell.
  QTest::newRow("HTML cut off") << TableFormat::Html << std::string("<tr><td>a</td><td x=\"b")
                                << QByteArray("1:a|");
}

void TableTextTest::rowsAndCells() {
  QFETCH(TableFormat, format);
  QFETCH(std::string, text);
  QFETCH(QByteArray, rows);
  QCOMPARE(Rows(SplitTable(text, format)), rows);
}

void TableTextTest::rowsKeepAtMostTheMostCells_data() {
  QTest::addColumn<TableFormat>("format");
  QTest::addColumn<std::string>("text");
  // Each text passes the limit in its first row. The loop adds kMostCells + 9 cells to the first
  // "a" in the tabbed and CSV texts; the HTML spans add up to at least 109 more than the limit.
  std::string tabbed = "a", csv = "a", html = "<tr><td colspan=200>a</td>";
  for (std::size_t i = 1; i < kMostCells + 10; ++i) {
    tabbed += "\tb";
    // The line end inside quotes checks that cells beyond the limit are still read as quoted.
    // Skipping to the next line end would turn the rest of the cell into extra rows.
    csv += ",\"b\nc\"";
    if (i % 100 == 0) html += "<td colspan=100>b</td>";
  }
  QTest::newRow("tabs") << TableFormat::Tabbed << tabbed + "\nz";
  QTest::newRow("CSV") << TableFormat::Csv << csv + "\nz";
  QTest::newRow("HTML spans") << TableFormat::Html << html + "<tr><td>z";
}

// No export has so many columns: the cells beyond are left out, and the rows after them stay.
void TableTextTest::rowsKeepAtMostTheMostCells() {
  QFETCH(TableFormat, format);
  QFETCH(std::string, text);
  const std::vector<TableRow> rows = SplitTable(text, format);
  QCOMPARE(rows.size(), std::size_t(2));
  QCOMPARE(rows[0].cells.size(), kMostCells);
  QCOMPARE(rows[0].cells.front(), std::string("a"));
  QCOMPARE(rows[1].cells, std::vector<std::string>{"z"});
}

void TableTextTest::htmlIsKnownByItsFirstCharacter() {
  QVERIFY(LooksLikeHtml(" \r\n<html>"));
  // A1 A1 is the ideographic blank of code page 936, skipped like the ASCII blanks before the
  // first "<".
  QVERIFY(LooksLikeHtml("\xA1\xA1<table>"));
  QVERIFY(!LooksLikeHtml("成交日期\t<b>"));
  QVERIFY(!LooksLikeHtml(""));
}

void TableTextTest::cellsAreCleaned_data() {
  QTest::addColumn<std::string>("cell");
  QTest::addColumn<std::string>("clean");
  QTest::newRow("blanks") << std::string(" \t600036 \r") << std::string("600036");
  QTest::newRow("formula") << std::string(" =\"600036\" ") << std::string("600036");
  QTest::newRow("formula with quote") << std::string("=\"a\"\"b\"") << std::string("a\"b");
  QTest::newRow("empty formula") << std::string("=\"\"") << std::string("");
  // Blanks are trimmed again after the formula is unwrapped.
  QTest::newRow("formula blanks") << std::string("=\" 12 \"") << std::string("12");
  QTest::newRow("not a formula") << std::string("=A1") << std::string("=A1");
  QTest::newRow("ideographic blanks")
      << std::string("\xA1\xA1招商\xA1\xA1 ") << std::string("招商");
  // 啊 is B0 A1: its second byte and the blank after it are no ideographic blank.
  QTest::newRow("blank after a character ending in A1")
      << std::string("\xB0\xA1\xA1\xA1") << std::string("\xB0\xA1");
  // Shares its first byte with the ideographic blank, so trimming has to compare whole characters.
  QTest::newRow("character A1 A2 is kept") << std::string("\xA1\xA2") << std::string("\xA1\xA2");
}

void TableTextTest::cellsAreCleaned() {
  QFETCH(std::string, cell);
  QFETCH(std::string, clean);
  QCOMPARE(Hex(CleanCell(cell)), Hex(clean));
}

// The units are the number times ten to the power of decimals: 1234.50 with 2 decimals is 123450.
// Where valid is false, units is a filler that is not compared.
void TableTextTest::decimals_data() {
  QTest::addColumn<std::string>("cell");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<qint64>("units");

  QTest::newRow("fen") << std::string("1234.50") << 2 << true << qint64(123450);
  QTest::newRow("thousands") << std::string("-1,234,567.8") << 2 << true << qint64(-123456780);
  QTest::newRow("signed blanks") << std::string(" +3.1 ") << 2 << true << qint64(310);
  QTest::newRow("whole") << std::string("12") << 4 << true << qint64(120000);
  QTest::newRow("point first") << std::string(".5") << 2 << true << qint64(50);
  QTest::newRow("point last") << std::string("5.") << 2 << true << qint64(500);
  QTest::newRow("half rounds up") << std::string("0.125") << 2 << true << qint64(13);
  QTest::newRow("negative half away from zero")
      << std::string("-0.125") << 2 << true << qint64(-13);
  // 12.499 units round to 12: the decision falls on the exact digits, not on a value already
  // rounded to 12.5.
  QTest::newRow("below half") << std::string("0.12499") << 2 << true << qint64(12);
  QTest::newRow("price decimals") << std::string("11.32549") << 4 << true << qint64(113255);
  QTest::newRow("none") << std::string("7.9") << 0 << true << qint64(8);
  // The limit is 10^18 units, below what 64 bits can hold, so it is a rule of the parser and not
  // of the type.
  QTest::newRow("largest") << std::string("10,000,000,000,000,000") << 2 << true
                           << qint64(1000000000000000000);
  QTest::newRow("beyond largest") << std::string("10000000000000000.01") << 2 << false << qint64(0);
  // The value is 10^18 and a half units. Rounding brings it to 10^18 + 1, so the limit has to hold
  // after rounding too.
  QTest::newRow("rounding beyond largest")
      << std::string("10000000000000000.005") << 2 << false << qint64(0);
  // Too many digits for 64 bits: the result must be no value, not a wrapped number.
  QTest::newRow("many digits") << std::string("99999999999999999999999") << 0 << false << qint64(0);
  // With separators the first group has one to three digits and each later group exactly three. A
  // comma elsewhere makes the cell no number instead of being ignored.
  QTest::newRow("group of two") << std::string("1,23") << 2 << false << qint64(0);
  QTest::newRow("group of four") << std::string("1,2345") << 2 << false << qint64(0);
  QTest::newRow("first group of four") << std::string("1234,567") << 2 << false << qint64(0);
  QTest::newRow("separator first") << std::string(",123") << 2 << false << qint64(0);
  QTest::newRow("separator in decimals") << std::string("1.234,5") << 2 << false << qint64(0);
  QTest::newRow("lone point") << std::string(".") << 2 << false << qint64(0);
  QTest::newRow("sign only") << std::string("-") << 2 << false << qint64(0);
  QTest::newRow("exponent") << std::string("1e5") << 2 << false << qint64(0);
  QTest::newRow("percent") << std::string("1.5%") << 2 << false << qint64(0);
  QTest::newRow("empty") << std::string("") << 2 << false << qint64(0);
  QTest::newRow("two signs") << std::string("--1") << 2 << false << qint64(0);
}

void TableTextTest::decimals() {
  QFETCH(std::string, cell);
  QFETCH(int, decimals);
  QFETCH(bool, valid);
  QFETCH(qint64, units);
  const std::optional<std::int64_t> value = ParseDecimal(cell, decimals);
  QCOMPARE(value.has_value(), valid);
  if (valid) QCOMPARE(qint64(*value), units);
}

// Dates are whole numbers of the form year, month, day: 5 January 2026 is 20260105.
void TableTextTest::dates_data() {
  QTest::addColumn<std::string>("cell");
  QTest::addColumn<int>("date");  // 0: no date

  QTest::newRow("digits") << std::string("20260105") << 20260105;
  QTest::newRow("dashes") << std::string("2026-01-05") << 20260105;
  QTest::newRow("slashes") << std::string(" 2026/01/05 ") << 20260105;
  QTest::newRow("one-digit dashes") << std::string("2026-1-5") << 20260105;
  QTest::newRow("one-digit slashes") << std::string("2026/12/5") << 20261205;
  QTest::newRow("Chinese") << std::string("2026年1月5日") << 20260105;
  QTest::newRow("Chinese two digits") << std::string("2026年01月25日") << 20260125;
  QTest::newRow("leap day") << std::string("20240229") << 20240229;
  // 2000 is divisible by 400 and so a leap year; 2100 is divisible by 100 but not by 400 and is
  // not.
  QTest::newRow("leap day of 2000") << std::string("2000-02-29") << 20000229;
  QTest::newRow("no leap day in 2100") << std::string("2100-02-29") << 0;
  QTest::newRow("no 30 February") << std::string("20260230") << 0;
  QTest::newRow("month 13") << std::string("2026-13-01") << 0;
  QTest::newRow("day 0") << std::string("2026/01/00") << 0;
  QTest::newRow("mixed separators") << std::string("2026-01/05") << 0;
  QTest::newRow("three-digit day") << std::string("2026-01-005") << 0;
  QTest::newRow("Chinese without day mark") << std::string("2026年1月5") << 0;
  // The whole cell has to be the date, so a time after it is refused, not cut off.
  QTest::newRow("text after") << std::string("2026-01-05 09:30") << 0;
  QTest::newRow("two-digit year") << std::string("26-01-05") << 0;
  QTest::newRow("seven digits") << std::string("2026015") << 0;
  QTest::newRow("empty") << std::string("") << 0;
}

void TableTextTest::dates() {
  QFETCH(std::string, cell);
  QFETCH(int, date);
  // No date is compared as 0, so a wrongly returned date of 0 would look the same as none.
  QCOMPARE(ParseDate(cell).value_or(0), date);
}

void TableTextTest::headerNamesEndAtAParenthesis() {
  // Both the ASCII and the full-width parenthesis end the name, and blanks around what is left are
  // trimmed. The unit in a column title thus does not matter when it is matched.
  QCOMPARE(std::string(HeaderName(" 成交金额(元) ")), std::string("成交金额"));
  QCOMPARE(std::string(HeaderName("成交金额 （元）")), std::string("成交金额"));
  QCOMPARE(std::string(HeaderName("成交金额")), std::string("成交金额"));
}

// Runs the slots without creating an application object. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TableTextTest)
#include "table_text.moc"
