#pragma once
// What the fuzz targets of the statement and the price list share: choices taken from the input,
// cells written as tab-separated text, CSV or HTML, and code page 936 text in the encodings other
// programs save.

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"

namespace qentro::fuzz {

// Choices taken from the input's bytes, one or more at a time; 0 once they run out.
class Choices final {
 public:
  Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  bool Flag() { return (Byte() & 1) != 0; }
  // A number from 0 to n - 1 (n up to 256).
  unsigned Below(unsigned n) { return n <= 1 ? 0 : Byte() % n; }
  // A number from 0 to limit, from as many bytes as it needs.
  std::uint64_t UpTo(std::uint64_t limit) {
    std::uint64_t value = 0;
    for (std::uint64_t span = limit; span > 0; span >>= 8) value = (value << 8) | Byte();
    return limit == UINT64_MAX ? value : value % (limit + 1);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Code page 936 text in another encoding, through glibc's GBK.
inline std::string FromCodePage936(std::string_view text, const char* encoding) {
  iconv_t cd = ::iconv_open(encoding, "GBK");
  FUZZ_CHECK(cd != reinterpret_cast<iconv_t>(-1));
  std::string out(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* to = out.data();
  std::size_t toLeft = out.size();
  FUZZ_CHECK(::iconv(cd, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1));
  ::iconv_close(cd);
  out.resize(out.size() - toLeft);
  return out;
}

enum class TableLayout { Tabbed, Csv, Html };

// Writes rows of cells as a file of the layout: lines for tab-separated text and CSV (quoted as
// RFC 4180 says where a cell needs it), <tr> rows of <td> cells for HTML (tags in either case,
// &nbsp; around cells at times, text escaped). Counts the rows as the reader numbers them.
class TableWriter final {
 public:
  TableWriter(TableLayout layout, Choices& choices) : layout_(layout), choices_(choices) {
    crlf_ = choices_.Flag();
    if (layout_ == TableLayout::Html) text_ = "<html><head><meta charset=\"gbk\"></head><body>\r\n";
  }

  // A line above the table (a title): a line of its own, in HTML a paragraph.
  void Title(const std::string& title) {
    if (layout_ == TableLayout::Html) {
      text_ += "<p>" + Escaped(title) + "</p>\r\n";
    } else {
      Row({title});
    }
  }

  // Writes a row; gives its number in the file.
  int Row(const std::vector<std::string>& cells) {
    if (layout_ == TableLayout::Html) {
      if (!tableOpen_) {
        text_ += choices_.Flag() ? "<TABLE border=1>\r\n" : "<table>\r\n";
        tableOpen_ = true;
      }
      const bool upper = choices_.Flag();
      text_ += upper ? "<TR>" : "<tr class=\"r\">";
      for (const std::string& cell : cells) {
        const bool padded = choices_.Flag();
        text_ += upper ? "<TD>" : "<td align=right>";
        text_ += padded ? "&nbsp;" + Escaped(cell) + "&nbsp;" : Escaped(cell);
        text_ += upper ? "</TD>" : "</td>";
      }
      text_ += upper ? "</TR>\r\n" : "</tr>\r\n";
      return ++rows_;
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) text_ += layout_ == TableLayout::Csv ? "," : "\t";
      text_ += layout_ == TableLayout::Csv ? CsvCell(cells[i]) : cells[i];
    }
    text_ += crlf_ ? "\r\n" : "\n";
    return ++rows_;
  }

  // An empty line; in HTML an empty row, which counts.
  void Blank() {
    if (layout_ == TableLayout::Html) {
      if (tableOpen_) {
        text_ += "<tr></tr>\r\n";
        ++rows_;
      }
      return;
    }
    text_ += crlf_ ? "\r\n" : "\n";
    ++rows_;
  }

  // The file's text, code page 936.
  std::string Text() const {
    return layout_ == TableLayout::Html ? text_ + "</table></body></html>\r\n" : text_;
  }

 private:
  static std::string Escaped(const std::string& cell) {
    std::string out;
    for (char c : cell) {
      if (c == '&') {
        out += "&amp;";
      } else if (c == '<') {
        out += "&lt;";
      } else if (c == '>') {
        out += "&gt;";
      } else {
        out += c;
      }
    }
    return out;
  }

  static std::string CsvCell(const std::string& cell) {
    if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
    std::string out = "\"";
    for (char c : cell) {
      if (c == '"') out += '"';
      out += c;
    }
    return out + "\"";
  }

  TableLayout layout_;
  Choices& choices_;
  bool crlf_ = false;
  bool tableOpen_ = false;
  int rows_ = 0;
  std::string text_;
};

// A money amount in fen as a statement writes it: two decimals, thousands separators at times.
inline std::string MoneyText(std::int64_t fen, bool thousands) {
  const bool negative = fen < 0;
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(fen) : fen;
  std::string whole = std::to_string(magnitude / 100);
  if (thousands) {
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, ",");
  }
  const unsigned cents = static_cast<unsigned>(magnitude % 100);
  return (negative ? "-" : "") + whole + "." + static_cast<char>('0' + cents / 10) +
         static_cast<char>('0' + cents % 10);
}

// A price in 1/10000 yuan: four decimals, or two when the last two are zeros and short is set.
inline std::string PriceText(std::int64_t units, bool short_) {
  std::string text = std::to_string(units / 10000) + ".";
  std::string decimals = std::to_string(10000 + units % 10000).substr(1);
  if (short_ && decimals.ends_with("00")) decimals.resize(2);
  return text + decimals;
}

}  // namespace qentro::fuzz
