/*
 * Splits tab-separated, CSV or HTML text into rows of cleaned cells, and reads numbers, dates and
 * header names out of such cells. SplitTable picks the splitter; all three pass their cells
 * through CleanCell, stop storing cells at kMostCells and leave out rows without any text, though
 * those still count in the row numbers. The text is code page 936, where the second byte of a
 * character is 0x40 or higher. Tabs, commas, quotes, line ends and "<" can therefore be sought
 * byte by byte, while matching a two-byte character has to keep to character boundaries, which is
 * what CharLength is for.
 */
#include "storage/table_text.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>

#include "core/calendar.h"
#include "core/csv.h"
#include "storage/errors.h"
#include "storage/file_io.h"
#include "storage/text_encoding.h"

namespace qentro {

namespace {

using Byte = unsigned char;

// Plain comparisons depend neither on the locale nor on the sign of char, as isspace would.
bool IsAsciiBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The length of the code page 936 character at i: two bytes for a lead byte with a byte after it.
std::size_t CharLength(std::string_view text, std::size_t i) {
  // char may be signed, so the byte is compared as unsigned. A lead byte at the very end counts as
  // one byte, which keeps callers from stepping past the text.
  const auto c = static_cast<Byte>(text[i]);
  return c >= 0x81 && c <= 0xFE && i + 1 < text.size() ? 2 : 1;
}

constexpr std::string_view kIdeographicBlank = "\xA1\xA1";

// Blanks at both ends off; the ideographic blank counts, and is only ever taken whole.
std::string_view Trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    if (IsAsciiBlank(text[begin])) {
      ++begin;
    } else if (text.substr(begin, 2) == kIdeographicBlank) {
      begin += 2;
    } else {
      break;
    }
  }
  std::size_t end = begin;
  // Goes forward because a byte seen from the end does not tell whether it is the first or second
  // of its character. end moves only past characters that are not blank, so blanks inside the text
  // stay and those after the last one fall away.
  for (std::size_t i = begin; i < text.size();) {
    if (IsAsciiBlank(text[i])) {
      ++i;
    } else if (text.substr(i, 2) == kIdeographicBlank) {
      i += 2;
    } else {
      i += CharLength(text, i);
      end = i;
    }
  }
  return text.substr(begin, end - begin);
}

// The text of a cell in double quotes, its doubled quotes made single.
std::string Unquote(std::string_view quoted) {
  std::string text;
  text.reserve(quoted.size());
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    text.push_back(quoted[i]);
    // The first quote of a pair is kept and its twin skipped: a""b becomes a"b. A single quote
    // stays as it is.
    if (quoted[i] == '"' && i + 1 < quoted.size() && quoted[i + 1] == '"') ++i;
  }
  return text;
}

bool AnyText(const std::vector<std::string>& cells) {
  return std::any_of(cells.begin(), cells.end(), [](const std::string& c) { return !c.empty(); });
}

// A line end: CR LF, LF or CR alone. Gives its length at i, 0 when there is none.
std::size_t LineEndAt(std::string_view text, std::size_t i) {
  // Callers may pass the end of the text, where nothing follows.
  if (i >= text.size()) return 0;
  if (text[i] == '\n') return 1;
  if (text[i] != '\r') return 0;
  return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
}

std::vector<TableRow> SplitTabbed(std::string_view text) {
  std::vector<TableRow> rows;
  int line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    TableRow row;
    row.line = line;
    std::string_view rest = text.substr(i, end - i);
    for (;;) {
      const std::size_t tab = rest.find('\t');
      // Without a tab, substr takes the whole rest, which is the last cell.
      const std::string_view cell = Trim(rest.substr(0, tab));
      // Some programs put every cell of their tab-separated text in quotes.
      if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') {
        // CleanCell runs after the unquoting, so blanks inside the quotes go too.
        row.cells.push_back(CleanCell(Unquote(cell.substr(1, cell.size() - 2))));
      } else {
        row.cells.push_back(CleanCell(cell));
      }
      // Cells beyond the limit are dropped without an error.
      if (tab == std::string_view::npos || row.cells.size() == kMostCells) break;
      rest.remove_prefix(tab + 1);
    }
    if (AnyText(row.cells)) rows.push_back(std::move(row));
    i = end + LineEndAt(text, end);
    // Counted for blank lines as well, so that row.line is the line's place in the text.
    ++line;
  }
  return rows;
}

std::vector<TableRow> SplitCsv(std::string_view text) {
  std::vector<TableRow> rows;
  // A quote that no other quote follows opens nothing: it is part of its cell, so that one stray
  // quote cannot swallow the rest of the file.
  const std::size_t lastQuote = text.rfind('"');
  int line = 1;
  std::size_t i = 0;
  const std::size_t n = text.size();
  // Takes the text from i up to the next comma or line end and leaves i on it, for the caller to
  // tell which it was. It appends, because the field may already hold a quoted part: "a"b gives
  // ab.
  auto plainUntilEnd = [&](std::string& field) {
    const std::size_t end = std::min(text.find_first_of(",\r\n", i), n);
    field.append(text, i, end - i);
    i = end;
  };
  while (i < n) {
    TableRow row;
    row.line = line;
    for (;;) {
      std::string field;
      // k looks ahead past blanks while i stays, so a cell that turns out not to be quoted is
      // still read from its start.
      std::size_t k = i;
      while (k < n && (text[k] == ' ' || text[k] == '\t')) ++k;
      if (k < n && text[k] == '"' && lastQuote != std::string_view::npos && k < lastQuote) {
        i = k + 1;
        for (;;) {
          // A quoted cell that nothing closes (its last quote was one of a doubled pair) runs
          // to the end of the text.
          const std::size_t quote = std::min(text.find('"', i), n);
          field.append(text, i, quote - i);
          // Line ends inside quotes belong to the cell but still count. row.line was set before,
          // so the row keeps the number of its first line.
          line += CountLineEnds(text.substr(i, quote - i));
          if (quote == n) {
            i = n;
            break;
          }
          i = quote + 1;
          // Two quotes together stand for one quote in the cell, and the quoted part goes on.
          if (i < n && text[i] == '"') {
            field.push_back('"');
            ++i;
            continue;
          }
          break;
        }
        // Whatever follows the closing quote up to the next comma still belongs to the cell.
      }
      plainUntilEnd(field);
      // Surplus cells are still read through, only not stored, so that the next row begins in the
      // right place.
      if (row.cells.size() < kMostCells) row.cells.push_back(CleanCell(field));
      // A comma at the very end of the text leads to one more round, which yields an empty last
      // cell.
      if (i < n && text[i] == ',') {
        ++i;
        continue;
      }
      i += LineEndAt(text, i);
      ++line;
      break;
    }
    if (AnyText(row.cells)) rows.push_back(std::move(row));
  }
  return rows;
}

// ---------------------------------------------------------------------------------------------
// HTML tables

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
  // The min keeps the unsigned subtraction from wrapping when at lies beyond the text. Only the
  // text is lowered, so word has to be given in lower case.
  if (text.size() - std::min(at, text.size()) < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (Lower(text[at + i]) != word[i]) return false;
  }
  return true;
}

struct NamedEntity {
  std::string_view name;
  char32_t codePoint;
};

constexpr NamedEntity kEntities[] = {
    {"nbsp", 0xA0}, {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
};

// One forward pass with the open row and cell as its state. An opening tag first closes what it
// ends, so left-out </td> and </tr> tags do no harm. Rows of all tables go into one list, and a
// table inside a cell ends the outer row. Rows moves the result out, so an object serves for one
// call.
class HtmlTables final {
 public:
  explicit HtmlTables(std::string_view text) : text_(text) {}

  std::vector<TableRow> Rows() {
    const std::size_t n = text_.size();
    std::size_t i = 0;
    while (i < n) {
      const std::size_t open = text_.find('<', i);
      const std::size_t end = open == std::string_view::npos ? n : open;
      // Text between cells, such as titles and line breaks in the markup, is dropped.
      if (inCell_) AppendText(text_.substr(i, end - i));
      if (open == std::string_view::npos) break;
      i = Tag(open);
    }
    // Text that ends in the middle of a table still yields its last row.
    CloseRow();
    return std::move(rows_);
  }

 private:
  // Reads the tag (or comment) at open and acts on it; gives where the text after it begins.
  std::size_t Tag(std::size_t open) {
    const std::size_t n = text_.size();
    // Skipped as a whole, because a comment may contain tags and ">".
    if (text_.substr(open, 4) == "<!--") {
      const std::size_t close = text_.find("-->", open + 4);
      return close == std::string_view::npos ? n : close + 3;
    }
    if (open + 1 < n && (text_[open + 1] == '!' || text_[open + 1] == '?')) {
      const std::size_t close = text_.find('>', open);
      return close == std::string_view::npos ? n : close + 1;
    }
    std::size_t k = open + 1;
    const bool closing = k < n && text_[k] == '/';
    if (closing) ++k;
    const std::size_t nameStart = k;
    while (k < n && (IsLetter(text_[k]) || IsDigit(text_[k]))) ++k;
    // As in "<5": the sign goes into the cell and reading resumes right after it.
    if (k == nameStart || !IsLetter(text_[nameStart])) {
      // A "<" that begins no tag is text.
      if (inCell_) AppendText("<");
      return open + 1;
    }
    std::string name;
    for (std::size_t j = nameStart; j < k; ++j) name.push_back(Lower(text_[j]));
    int span = 1;
    // Read for each tag, not only for cells, because a quoted value may contain a ">" that does
    // not end the tag.
    k = Attributes(k, span);
    if (closing) {
      if (name == "tr" || name == "table") {
        CloseRow();
      } else if (name == "td" || name == "th") {
        CloseCell();
      }
    } else if (name == "tr") {
      OpenRow();
    } else if (name == "td" || name == "th") {
      if (!inRow_) OpenRow();
      // Has to come before the assignments below, since CloseCell pads by the previous cell's span
      // and then resets it to 1.
      CloseCell();
      inCell_ = true;
      span_ = span;
    } else if (name == "table") {
      CloseRow();
    } else if (name == "br" || name == "p" || name == "div") {
      // Keeps the words on both sides of the break apart.
      if (inCell_) AppendText(" ");
    } else if (name == "script" || name == "style") {
      k = SkipPast(k, name);
    }
    return k;
  }

  // Reads the attributes from k to the end of the tag; a cell's colspan goes to span. Gives where
  // the tag ends.
  std::size_t Attributes(std::size_t k, int& span) {
    const std::size_t n = text_.size();
    while (k < n) {
      while (k < n && (IsAsciiBlank(text_[k]) || text_[k] == '/')) ++k;
      if (k >= n) break;
      if (text_[k] == '>') return k + 1;
      const std::size_t nameStart = k;
      while (k < n && !IsAsciiBlank(text_[k]) && text_[k] != '=' && text_[k] != '>' &&
             text_[k] != '/') {
        k += CharLength(text_, k);
      }
      const std::string_view name = text_.substr(nameStart, k - nameStart);
      while (k < n && IsAsciiBlank(text_[k])) ++k;
      // An attribute without a value, such as nowrap; the loop goes on with the next one.
      if (k >= n || text_[k] != '=') continue;
      ++k;
      while (k < n && IsAsciiBlank(text_[k])) ++k;
      std::string_view value;
      if (k < n && (text_[k] == '"' || text_[k] == '\'')) {
        const std::size_t close = text_.find(text_[k], k + 1);
        // A quote that is never closed takes the rest of the text as its value.
        const std::size_t end = close == std::string_view::npos ? n : close;
        value = text_.substr(k + 1, end - k - 1);
        k = end == n ? n : end + 1;
      } else {
        const std::size_t start = k;
        while (k < n && !IsAsciiBlank(text_[k]) && text_[k] != '>') ++k;
        value = text_.substr(start, k - start);
      }
      // The length test turns the prefix comparison into one of the whole name. Should the
      // attribute be repeated, the last one counts.
      if (name.size() == 7 && StartsWithNoCase(name, 0, "colspan")) span = Span(value);
    }
    return n;
  }

  // A column span from 1 to 256; anything else spans one column.
  static int Span(std::string_view value) {
    value = Trim(value);
    // Three digits at most keep the sum small; "300" passes here but lies above 256 and gives 1.
    if (value.empty() || value.size() > 3) return 1;
    int span = 0;
    for (char c : value) {
      if (!IsDigit(c)) return 1;
      span = span * 10 + (c - '0');
    }
    return span >= 1 && span <= 256 ? span : 1;
  }

  // The end of the element whose content is no text (a script, a style sheet).
  std::size_t SkipPast(std::size_t k, const std::string& name) {
    // Other closing tags inside a script are passed over until the one with the element's own
    // name.
    for (std::size_t at = text_.find("</", k); at != std::string_view::npos;
         at = text_.find("</", at + 2)) {
      if (StartsWithNoCase(text_, at + 2, name)) {
        const std::size_t close = text_.find('>', at);
        return close == std::string_view::npos ? text_.size() : close + 1;
      }
    }
    return text_.size();
  }

  void AppendText(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
      if (text[i] == '&') {
        i += Entity(text, i);
      } else if (IsAsciiBlank(text[i])) {
        AppendBlank();
        ++i;
      } else {
        const std::size_t length = CharLength(text, i);
        cell_.append(text, i, length);
        i += length;
      }
    }
  }

  // Blanks inside a cell count as one, as a browser shows them.
  void AppendBlank() {
    // A blank at the start of a cell is dropped at once; one left at the end is taken off by
    // CleanCell.
    if (!cell_.empty() && cell_.back() != ' ') cell_.push_back(' ');
  }

  // Decodes the entity at text[i] into the cell; gives how many bytes it took. An "&" that begins
  // no entity is itself.
  std::size_t Entity(std::string_view text, std::size_t i) {
    std::size_t k = i + 1;
    std::optional<char32_t> codePoint;
    if (k < text.size() && text[k] == '#') {
      ++k;
      const bool hex = k < text.size() && (text[k] == 'x' || text[k] == 'X');
      if (hex) ++k;
      const std::size_t start = k;
      std::uint32_t value = 0;
      // Eight digits are the most that fit: eight hexadecimal ones fill the 32 bits of value
      // exactly, so it cannot overflow. &#x4E2D; gives 0x4E2D and takes 8 bytes.
      while (k < text.size() && k - start < 8) {
        const char c = Lower(text[k]);
        int digit;
        if (IsDigit(c)) {
          digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
          digit = c - 'a' + 10;
        } else {
          break;
        }
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        ++k;
      }
      if (k > start) codePoint = value;
    } else {
      for (const NamedEntity& entity : kEntities) {
        if (text.substr(k, entity.name.size()) == entity.name) {
          k += entity.name.size();
          codePoint = entity.codePoint;
          break;
        }
      }
    }
    if (!codePoint) {
      // Only the "&" itself is used up; what follows is read as ordinary text.
      cell_.push_back('&');
      return 1;
    }
    // The semicolon is optional, so "&amp" without one is decoded as well.
    if (k < text.size() && text[k] == ';') ++k;
    // The range is tested before the cast, as a larger code point cut down to a byte could pass
    // for a blank: 0x120 would become 0x20.
    if (*codePoint == 0xA0 || (*codePoint < 0x80 && IsAsciiBlank(static_cast<char>(*codePoint)))) {
      AppendBlank();
    } else if (*codePoint == 0) {
      // Keeps a zero byte out of the cell's text.
      cell_.push_back('?');
    } else {
      encoder_.Append(*codePoint, cell_);
    }
    return k - i;
  }

  void OpenRow() {
    CloseRow();
    inRow_ = true;
    // For HTML the number is that of the row, not of a text line, and rows later dropped as empty
    // count too.
    row_.line = ++rowNumber_;
  }

  void CloseCell() {
    if (!inCell_) return;
    if (row_.cells.size() < kMostCells) row_.cells.push_back(CleanCell(cell_));
    // A span of 3 gives the text and two empty cells, so that the cells after it stay under their
    // own headers.
    for (int k = 1; k < span_ && row_.cells.size() < kMostCells; ++k) row_.cells.emplace_back();
    cell_.clear();
    inCell_ = false;
    span_ = 1;
  }

  void CloseRow() {
    CloseCell();
    if (!inRow_) return;
    if (AnyText(row_.cells)) rows_.push_back(std::move(row_));
    // The moved-from row is replaced, so that no old cells or line number reach the next one.
    row_ = TableRow{};
    inRow_ = false;
  }

  std::string_view text_;
  CodePointEncoder encoder_;
  std::vector<TableRow> rows_;
  TableRow row_;
  std::string cell_;
  bool inRow_ = false;
  bool inCell_ = false;
  int span_ = 1;
  int rowNumber_ = 0;
};

// The number of least to most digits at text[i]; moves i past them.
std::optional<int> Digits(std::string_view text, std::size_t& i, std::size_t least,
                          std::size_t most) {
  std::size_t k = i;
  int value = 0;
  while (k < text.size() && k - i < most && IsDigit(text[k]))
    value = value * 10 + (text[k++] - '0');
  // i moves only on success; with too few digits the caller's position is unchanged.
  if (k - i < least) return std::nullopt;
  i = k;
  return value;
}

}  // namespace

// Decides by the first character that is not blank, so leading empty lines do not matter.
bool LooksLikeHtml(std::string_view text) {
  const std::string_view body = Trim(text);
  return !body.empty() && body.front() == '<';
}

std::vector<TableRow> SplitTable(std::string_view text, TableFormat format) {
  switch (format) {
    case TableFormat::Tabbed:
      return SplitTabbed(text);
    case TableFormat::Csv:
      return SplitCsv(text);
    case TableFormat::Html:
      return HtmlTables(text).Rows();
  }
  return {};
}

std::string CleanCell(std::string_view cell) {
  std::string_view text = Trim(cell);
  // Spreadsheet exports write a code as ="000001" to save its leading zeros; this gives 000001.
  // The length of at least 3 makes sure the opening and closing quote are two different ones.
  if (text.size() >= 3 && text[0] == '=' && text[1] == '"' && text.back() == '"') {
    return std::string(Trim(Unquote(text.substr(2, text.size() - 3))));
  }
  return std::string(text);
}

bool IsBlankNumber(std::string_view cell) {
  // True for an empty cell too, as well as for "-" and "--". Nothing is trimmed here, so a blank
  // makes it false.
  return std::all_of(cell.begin(), cell.end(), [](char c) { return c == '-'; });
}

std::optional<std::int64_t> ParseDecimal(std::string_view cell, int decimals) {
  // 10^18 fits into 64 signed bits with either sign, so the cast and the negation at the end
  // cannot overflow.
  constexpr std::uint64_t kLimit = 1000000000000000000ull;
  std::string_view text = Trim(cell);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::uint64_t value = 0;
  auto push = [&](int digit) {
    // Tested before multiplying, so value never goes beyond kLimit, whatever the number of digits.
    if (value > (kLimit - static_cast<std::uint64_t>(digit)) / 10) return false;
    value = value * 10 + static_cast<std::uint64_t>(digit);
    return true;
  };
  // The whole part, with thousands separators only where they group three digits.
  std::size_t i = 0;
  std::size_t group = 0;
  bool separated = false;
  std::size_t digits = 0;
  for (; i < text.size() && (IsDigit(text[i]) || text[i] == ','); ++i) {
    if (text[i] == ',') {
      // The first group has one to three digits and each later one exactly three: "12,345" passes,
      // "1,23" and "1234,567" are refused.
      if (group == 0 || group > 3 || (separated && group != 3)) return std::nullopt;
      separated = true;
      group = 0;
      continue;
    }
    if (!push(text[i] - '0')) return std::nullopt;
    ++group;
    ++digits;
  }
  if (separated && group != 3) return std::nullopt;
  std::size_t fraction = 0;
  int roundingDigit = 0;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++fraction) {
      // With two decimals, "1,234.565" pushes up to 123456 and keeps the 5 as the rounding digit,
      // which makes 123457. Digits after that one are checked to be digits but have no effect.
      if (static_cast<int>(fraction) < decimals) {
        if (!push(text[i] - '0')) return std::nullopt;
      } else if (static_cast<int>(fraction) == decimals) {
        roundingDigit = text[i] - '0';
      }
    }
  }
  // Refuses trailing text as well as a sign or a point on its own; "5." and ".5" both pass.
  if (i != text.size() || digits + fraction == 0) return std::nullopt;
  // Fills up missing decimals: "3.5" with four decimals becomes 35000.
  for (int k = static_cast<int>(fraction); k < decimals; ++k) {
    if (!push(0)) return std::nullopt;
  }
  if (roundingDigit >= 5) {
    if (value + 1 > kLimit) return std::nullopt;
    ++value;
  }
  const auto result = static_cast<std::int64_t>(value);
  // The sign is applied after the rounding, so halves go away from zero: "-0.005" with two
  // decimals gives -1.
  return negative ? -result : result;
}

std::optional<int> ParseDate(std::string_view cell) {
  const std::string_view text = Trim(cell);
  std::size_t i = 0;
  std::optional<int> year, month, day;
  if (text.size() == 8 && std::all_of(text.begin(), text.end(), IsDigit)) {
    year = Digits(text, i, 4, 4);
    month = Digits(text, i, 2, 2);
    day = Digits(text, i, 2, 2);
  } else {
    year = Digits(text, i, 4, 4);
    if (!year) return std::nullopt;
    const std::string_view rest = text.substr(i);
    std::string_view first, second, last;
    if (rest.starts_with("-") || rest.starts_with("/")) {
      // The second separator has to repeat the first, so "2024-3/5" is refused.
      first = second = rest.substr(0, 1);
    } else if (rest.starts_with("年")) {
      first = "年";
      second = "月";
      last = "日";
    } else {
      return std::nullopt;
    }
    i += first.size();
    month = Digits(text, i, 1, 2);
    if (!month || text.substr(i, second.size()) != second) return std::nullopt;
    i += second.size();
    day = Digits(text, i, 1, 2);
    // After "-" or "/" dates nothing may follow the day, so a cell with a time behind the date is
    // refused.
    if (!day || text.substr(i) != last) return std::nullopt;
  }
  if (!year || !month || !day || !IsCivilDate({*year, *month, *day})) return std::nullopt;
  // 2024-3-5 gives 20240305, the form in which dates also compare in calendar order.
  return *year * 10000 + *month * 100 + *day;
}

std::string_view HeaderName(std::string_view cell) {
  // Cuts a unit off a column title: "金额(元)" gives "金额". Going by whole characters keeps the wide
  // bracket from being matched across the bytes of two neighbours.
  for (std::size_t i = 0; i < cell.size(); i += CharLength(cell, i)) {
    if (cell[i] == '(' || cell.substr(i, 2) == "（") return Trim(cell.substr(0, i));
  }
  return Trim(cell);
}

bool IsTotalWord(std::string_view cell) {
  static constexpr std::string_view kWords[] = {"合计", "总计", "小计", "汇总", "共计"};
  const std::string_view text = Trim(cell);
  // A prefix is enough, so a total word with a colon or a count behind it is recognised too.
  return std::any_of(std::begin(kWords), std::end(kWords),
                     [&](std::string_view word) { return text.starts_with(word); });
}

std::string ReadTableFile(const std::string& path) {
  return ReadBoundedFile(path, kLargestTableFile);
}

std::string QuotedCell(std::string_view cell) {
  constexpr std::size_t kLongest = 40;
  if (cell.size() <= kLongest) return std::string(cell);
  // Cuts between characters: if a two-byte character begins after 39 bytes, the text ends at 39.
  // The dots come on top of the 40 bytes.
  std::size_t end = 0;
  while (end < cell.size() && end + CharLength(cell, end) <= kLongest) end += CharLength(cell, end);
  return std::string(cell.substr(0, end)) + "...";
}

}  // namespace qentro
