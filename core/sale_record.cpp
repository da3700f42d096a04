#include "core/sale_record.h"

#include <string_view>
#include <vector>

#include "core/numtext.h"

namespace qentro {

namespace {

// Column widths of the fields that are placed right-aligned; the dates take kDateWidth each.
constexpr std::size_t kNameWidth = 8;
constexpr std::size_t kPriceWidth = 8;
constexpr std::size_t kQuantityWidth = 10;
constexpr std::size_t kProfitWidth = 12;
constexpr std::size_t kRatioWidth = 10;
constexpr std::size_t kDateWidth = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where characters start: a code page 936 character of two bytes begins with a byte from 0x81 to
// 0xFE. Digits, blanks, points, signs and per cent signs never stand in a character's second byte,
// so the numbers are found byte by byte; only the texts' ends need this.
std::vector<bool> CharacterStarts(std::string_view line) {
  std::vector<bool> starts(line.size() + 1, false);
  std::size_t i = 0;
  while (i < line.size()) {
    starts[i] = true;
    const auto byte = static_cast<unsigned char>(line[i]);
    i += (byte >= 0x81 && byte <= 0xFE && i + 1 < line.size()) ? 2 : 1;
  }
  starts[line.size()] = true;
  return starts;
}

std::string_view WithoutLeadingBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

enum class Shape {
  Decimal,        // [-]digits.dd
  SignedDecimal,  // [+-]digits.dd
  Whole,          // [-]digits
};

// The number of the given shape that ends at end, taken with all the digits before it. Returns
// its start, or npos when there is none.
std::size_t NumberEndingAt(std::string_view line, std::size_t end, Shape shape) {
  std::size_t i = end;
  if (shape != Shape::Whole) {
    if (i < 4 || !IsDigit(line[i - 1]) || !IsDigit(line[i - 2]) || line[i - 3] != '.')
      return std::string_view::npos;
    i -= 3;
  }
  const std::size_t digitsEnd = i;
  while (i > 0 && IsDigit(line[i - 1])) --i;
  if (i == digitsEnd) return std::string_view::npos;
  if (i > 0 && (line[i - 1] == '-' || (shape == Shape::SignedDecimal && line[i - 1] == '+'))) --i;
  return i;
}

// A number placed right-aligned in width columns, ending at end: the start of its field (padding
// included), or npos when the number or its padding is not there.
std::size_t FieldEndingAt(std::string_view line, std::size_t end, Shape shape, std::size_t width,
                          std::size_t& numberStart) {
  numberStart = NumberEndingAt(line, end, shape);
  if (numberStart == std::string_view::npos) return std::string_view::npos;
  const std::size_t length = end - numberStart;
  const std::size_t padding = length < width ? width - length : 0;
  if (numberStart < padding) return std::string_view::npos;
  for (std::size_t i = numberStart - padding; i < numberStart; ++i)
    if (line[i] != ' ') return std::string_view::npos;
  return numberStart - padding;
}

// The fields of a record whose ratio's per cent sign stands at percent.
std::optional<SaleRecordFields> ParseAt(std::string_view line, std::size_t percent,
                                        const std::vector<bool>& starts) {
  SaleRecordFields fields;
  // Right to left from the ratio to the buy price; each field but the buy price is preceded by
  // the one blank that ends the field before it.
  struct Numeric {
    int index;
    Shape shape;
    std::size_t width;
    bool afterBlank;
  };
  static constexpr Numeric numerics[] = {
      {5, Shape::SignedDecimal, kRatioWidth - 1, true},  // its width holds the per cent sign
      {4, Shape::SignedDecimal, kProfitWidth, true},    {3, Shape::Whole, kQuantityWidth, true},
      {2, Shape::Decimal, kPriceWidth, true},           {1, Shape::Decimal, kPriceWidth, false},
  };
  std::size_t end = percent;
  std::size_t fieldStart = 0;
  for (const Numeric& n : numerics) {
    std::size_t numberStart = 0;
    fieldStart = FieldEndingAt(line, end, n.shape, n.width, numberStart);
    if (fieldStart == std::string_view::npos) return std::nullopt;
    std::string_view number = line.substr(numberStart, end - numberStart);
    if (n.index == 1 && fieldStart < kNameWidth) {
      // The buy price took digits that end the name: it gives them back until the name fills its
      // column, keeping at least its own column's worth.
      if (numberStart != fieldStart || end < kNameWidth + kPriceWidth) return std::nullopt;
      fieldStart = kNameWidth;
      number = line.substr(fieldStart, end - fieldStart);
      if (NumberEndingAt(number, number.size(), n.shape) != 0) return std::nullopt;
    }
    fields[n.index] = std::string(number);
    if (n.index == 5) fields[5] += '%';
    if (n.afterBlank) {
      if (fieldStart == 0 || line[fieldStart - 1] != ' ') return std::nullopt;
      end = fieldStart - 1;
    }
  }
  // Profit and ratio carry a plus sign together or not at all.
  if ((fields[4].front() == '+') != (fields[5].front() == '+')) return std::nullopt;

  // The name, right-aligned in its column, fills at least that column.
  if (fieldStart < kNameWidth || !starts[fieldStart]) return std::nullopt;
  fields[0] = std::string(WithoutLeadingBlanks(line.substr(0, fieldStart)));

  // Two dates, each right-aligned in its column. Both fit when the rest is two columns wide;
  // otherwise the one that fits shows its padding.
  const std::size_t datesStart = percent + 1;
  const std::string_view dates = line.substr(datesStart);
  const std::size_t size = dates.size();
  if (size < 2 * kDateWidth) return std::nullopt;
  std::size_t split = 0;
  if (size == 2 * kDateWidth || dates.front() == ' ') {
    split = kDateWidth;
  } else if (dates[size - kDateWidth] == ' ') {
    split = size - kDateWidth;
  } else {
    return std::nullopt;
  }
  if (!starts[datesStart + split]) return std::nullopt;
  fields[6] = std::string(WithoutLeadingBlanks(dates.substr(0, split)));
  fields[7] = std::string(WithoutLeadingBlanks(dates.substr(split)));
  return fields;
}

}  // namespace

std::string SaleRecordLine(const SaleRecord& r) {
  const long double costBasis = r.costBasis;
  const long double proceeds = r.proceeds;
  const long double profit = proceeds - costBasis;
  // A zero cost basis only arises from a zero buy price under an all-zero fee schedule; a ratio
  // of 0 keeps the record writable instead of failing the sale on a division by zero.
  const long double ratio = costBasis != 0 ? profit / costBasis * 100 : 0.0L;

  std::string line =
      Format("%8s%8.2f %8.2f %10d ",
             {std::string_view(r.name), static_cast<long double>(r.buyPrice),
              static_cast<long double>(r.sellPrice), static_cast<long long>(r.quantity)});
  // The signed form is built as text first so that the sign counts within the column width.
  if (proceeds > costBasis) {
    const std::string profitText = Format("+%.2f", {profit});
    const std::string ratioText = Format("+%.2f%%", {ratio});
    line += Format("%12s %10s", {std::string_view(profitText), std::string_view(ratioText)});
  } else {
    line += Format("%12.2f %9.2f%%", {profit, ratio});
  }
  line += Format("%15s%15s", {std::string_view(r.buyDate), std::string_view(r.saleDate)});
  return line;
}

const SaleRecordFields& SaleRecordColumnNames() {
  static const SaleRecordFields names = {"股票名称", "买入价格", "卖出价格", "卖出数量",
                                         "盈亏",     "盈亏比",   "买入日期", "卖出日期"};
  return names;
}

std::optional<SaleRecordFields> ParseSaleRecordLine(std::string_view line) {
  const std::vector<bool> starts = CharacterStarts(line);
  // The ratio's per cent sign is the last one unless a date holds one; a name may hold more.
  for (std::size_t percent = line.rfind('%'); percent != std::string_view::npos;
       percent = percent == 0 ? std::string_view::npos : line.rfind('%', percent - 1)) {
    if (!starts[percent]) continue;
    if (auto fields = ParseAt(line, percent, starts)) return fields;
  }
  return std::nullopt;
}

}  // namespace qentro
