#include "storage/user_file.h"

#include <cmath>
#include <cstring>

#include "core/fees.h"
#include "storage/password.h"
#include "storage/value_stream.h"

namespace qentro {

namespace {

constexpr std::int32_t kMarkerPlainPassword = 1;
constexpr std::int32_t kMarkerVerifier = 2;

// Shown in place of the buy date, which the oldest files do not keep.
const char kDateMissing[] = "请重新输入日期！";

enum class Layout { Oldest, PlainPassword, Current };

// The most bytes a holding takes in the forms this program writes: three short texts, two
// floats, two integers of the longest form.
constexpr std::size_t kMaxWrittenHolding = 3 * (2 + 255) + 2 * 11 + 2 * 5;

// A text of the file. Kept out of line, and out of the caller's value ranges: knowing that a
// length is below 256, the compiler copies it inline with a string instruction that is slow to
// start, where the library's copy is quick for the short texts of a holding.
[[gnu::noipa]] std::string Text(std::string_view bytes) { return std::string(bytes); }

// One holding as the file holds it, its texts still in the file's bytes.
struct WrittenHolding {
  std::string_view name, code, buyDate;
  float buyPrice = 0, currentPrice = 0;
  std::int32_t quantity = 0, typeIndex = 0;
};

// Decodes one holding written in the forms this program writes (short texts, floats that are
// singles widened exactly, any integer form) from bytes that hold at least kMaxWrittenHolding
// bytes, so that no value needs a bounds check of its own. Gives the number of bytes decoded, or
// 0 at the first value in another form or out of range. The general reader accepts everything
// this accepts, with the same result, so it can take over from the holding's start.
std::size_t DecodeWrittenHolding(const unsigned char* bytes, bool withDate, WrittenHolding& h) {
  const unsigned char* p = bytes;
  auto text = [&p](std::string_view& out) {
    if (p[0] != TagShortString) return false;
    out = std::string_view(reinterpret_cast<const char*>(p + 2), p[1]);
    p += 2 + p[1];
    return true;
  };
  auto integer = [&p](std::int32_t& out) {
    switch (p[0]) {
      case TagInt8:
        out = static_cast<std::int8_t>(p[1]);
        p += 2;
        return true;
      case TagInt16: {
        std::int16_t v;
        std::memcpy(&v, p + 1, 2);
        out = v;
        p += 3;
        return true;
      }
      case TagInt32:
        std::memcpy(&out, p + 1, 4);
        p += 5;
        return true;
      default:
        return false;
    }
  };
  auto single = [&p](float& out) {
    if (p[0] != TagExtended || !ExactSingle(p + 1, out)) return false;
    p += 11;
    return true;
  };
  if (!text(h.name) || !text(h.code) || !single(h.buyPrice) || !integer(h.quantity) ||
      !integer(h.typeIndex) || h.typeIndex < 0 || h.typeIndex >= kSecurityTypeCount ||
      !single(h.currentPrice) || (withDate && !text(h.buyDate))) {
    return 0;
  }
  return static_cast<std::size_t>(p - bytes);
}

void ReadPortfolio(ValueReader& reader, TStockList& list, std::unique_ptr<TStock>& slot) {
  reader.ExpectListBegin();
  list.Invested = reader.GetSingle();

  const std::int32_t marker = reader.GetInteger();
  Layout layout = Layout::Oldest;
  if (marker == kMarkerPlainPassword) {
    layout = Layout::PlainPassword;
    const std::int32_t password = reader.GetInteger();
    list.PasswordVerifier = MakeVerifier(CanonicalPasswordText(password));
  } else if (marker == kMarkerVerifier &&
             (reader.PeekTag() == TagShortString || reader.PeekTag() == TagLongString)) {
    layout = Layout::Current;
    list.PasswordVerifier = reader.GetText();
  } else {
    // No marker at all: the integer was the password itself.
    list.PasswordVerifier = MakeVerifier(CanonicalPasswordText(marker));
  }

  list.Available = reader.GetSingle();
  list.UserName = reader.GetText();

  const bool withDate = layout != Layout::Oldest;
  for (;;) {
    // Holdings in the forms this program writes are decoded in one go and built complete, with a
    // single check that the bytes left hold the largest such holding.
    const std::string_view rest = reader.Unread();
    const auto* const start = reinterpret_cast<const unsigned char*>(rest.data());
    const unsigned char* p = start;
    if (rest.size() >= kMaxWrittenHolding) {
      const unsigned char* const last = start + (rest.size() - kMaxWrittenHolding);
      WrittenHolding h;
      std::size_t n = 0;
      while (p <= last && *p != TagEnd && (n = DecodeWrittenHolding(p, withDate, h)) != 0) {
        list.Stocks.push_back(std::unique_ptr<TStock>(
            new TStock{Text(h.name), Text(h.code), h.buyPrice, h.quantity, h.typeIndex,
                       h.currentPrice, withDate ? Text(h.buyDate) : std::string(kDateMissing)}));
        p += n;
      }
    }
    reader.Skip(static_cast<std::size_t>(p - start));
    // The end of the list, or a holding near the end of the file or in other forms.
    if (reader.AtListEnd()) break;
    slot = std::make_unique<TStock>();
    TStock& stock = *slot;
    reader.GetText(stock.Name);
    reader.GetText(stock.Code);
    stock.BuyPrice = reader.GetSingle();
    stock.Quantity = reader.GetInteger();
    stock.TypeIndex = reader.GetInteger();
    // Every fee and name lookup assumes one of the nine types.
    if (stock.TypeIndex < 0 || stock.TypeIndex >= kSecurityTypeCount) {
      throw ReadError("security type out of range");
    }
    stock.CurrentPrice = reader.GetSingle();
    if (layout == Layout::Oldest) {
      stock.BuyDate = kDateMissing;
    } else {
      reader.GetText(stock.BuyDate);
    }
    list.Stocks.push_back(std::move(slot));
  }
  reader.ExpectListEnd();
}

}  // namespace

void CheckSavable(const TStockList& list) {
  // A file is saved to be opened again; the load refuses exactly these.
  if (std::isnan(list.Invested) || std::isnan(list.Available)) {
    throw UnsavableDataError("capital figure is not a number");
  }
  for (const auto& stock : list.Stocks) {
    if (std::isnan(stock->BuyPrice) || std::isnan(stock->CurrentPrice)) {
      throw UnsavableDataError("price is not a number");
    }
    if (stock->TypeIndex < 0 || stock->TypeIndex >= kSecurityTypeCount) {
      throw UnsavableDataError("security type out of range");
    }
  }
}

void SaveToFile(const TStockList& list, const std::string& path) {
  CheckSavable(list);
  ValueWriter writer;
  // Roughly what a holding takes; saves the regrowth of a large portfolio's buffer.
  writer.Reserve(64 + list.UserName.size() + list.PasswordVerifier.size() +
                 list.Stocks.size() * 72);
  writer.BeginList();
  writer.PutFloat(list.Invested);
  writer.PutInteger(kMarkerVerifier);
  writer.PutText(list.PasswordVerifier);
  writer.PutFloat(list.Available);
  writer.PutText(list.UserName);
  for (const auto& stock : list.Stocks) {
    writer.PutText(stock->Name);
    writer.PutText(stock->Code);
    writer.PutFloat(stock->BuyPrice);
    writer.PutInteger(stock->Quantity);
    writer.PutInteger(stock->TypeIndex);
    writer.PutFloat(stock->CurrentPrice);
    writer.PutText(stock->BuyDate);
  }
  writer.EndList();
  WriteFileReplacing(path, writer.Bytes());
}

bool LoadFromFile(TStockList& list, const std::string& path, IMessageSink& sink,
                  std::unique_ptr<TStock>* newHolding) {
  const FileBytes file = ReadFileBytes(path);
  const std::string_view bytes = file.View();
  std::unique_ptr<TStock> localSlot;
  std::unique_ptr<TStock>& slot = newHolding != nullptr ? *newHolding : localSlot;
  ValueReader reader(bytes);
  try {
    ReadPortfolio(reader, list, slot);
  } catch (const ReadError&) {
    sink.Warning(WarningText{"文件", path, "无效！"});
    return false;
  }
  return true;
}

}  // namespace qentro
