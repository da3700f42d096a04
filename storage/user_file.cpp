#include "storage/user_file.h"

#include <cerrno>
#include <cmath>
#include <new>

#include "core/fees.h"
#include "storage/file_io.h"
#include "storage/password.h"
#include "storage/value_stream.h"

namespace qentro {

namespace {

constexpr std::int32_t kMarkerPlainPassword = 1;
constexpr std::int32_t kMarkerVerifier = 2;

// Shown in place of the buy date, which the oldest files do not keep.
const char kDateMissing[] = "请重新输入日期！";

enum class Layout { Oldest, PlainPassword, Current };

// A stored value as the rule reads it: a single (GetSingle's checks), or today's full value.
long double ReadValue(ValueReader& reader, FeeRule rule) {
  if (rule == FeeRule::Classic) return reader.GetSingle();
  const long double value = reader.GetFloat();
  if (std::isnan(value)) throw ReadError("float is not a number");
  return value;
}

long double ReadAmount(ValueReader& reader, FeeRule rule) {
  return StoreAmount(rule, ReadValue(reader, rule));
}

void ReadPortfolio(ValueReader& reader, TStockList& list, std::unique_ptr<TStock>& slot,
                   FeeRule rule) {
  reader.ExpectListBegin();
  list.Invested = ReadAmount(reader, rule);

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

  list.Available = ReadAmount(reader, rule);
  list.UserName = reader.GetText();

  while (!reader.AtListEnd()) {
    slot = std::make_unique<TStock>();
    TStock& stock = *slot;
    reader.GetText(stock.Name);
    reader.GetText(stock.Code);
    stock.BuyPrice = ReadValue(reader, rule);
    stock.Quantity = reader.GetInteger();
    stock.TypeIndex = reader.GetInteger();
    // Every fee and name lookup assumes one of the nine types.
    if (stock.TypeIndex < 0 || stock.TypeIndex >= kSecurityTypeCount) {
      throw ReadError("security type out of range");
    }
    stock.CurrentPrice = ReadValue(reader, rule);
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

std::string UserFileBytes(const TStockList& list) {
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
  return writer.Bytes();
}

void SaveToFile(const TStockList& list, const std::string& path) {
  WriteFileReplacing(path, UserFileBytes(list));
}

bool LoadFromFile(TStockList& list, InputFile& file, std::unique_ptr<TStock>* newHolding,
                  FeeRule rule) {
  std::unique_ptr<TStock> localSlot;
  std::unique_ptr<TStock>& slot = newHolding != nullptr ? *newHolding : localSlot;
  try {
    ValueReader reader(file);
    ReadPortfolio(reader, list, slot, rule);
  } catch (const ReadError&) {
    return false;
  } catch (const std::bad_alloc&) {
    // A file may ask for more than there is, in one long text or in many holdings.
    throw FileError(FileError::Op::Read, file.Path(), ENOMEM);
  }
  return true;
}

bool LoadFromFile(TStockList& list, const std::string& path, std::unique_ptr<TStock>* newHolding,
                  FeeRule rule) {
  InputFile file(path);
  return LoadFromFile(list, file, newHolding, rule);
}

}  // namespace qentro
