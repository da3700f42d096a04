// Fuzz target: the value stream reader under any sequence of reads.
//
// Input: one byte n, one byte c, n bytes that each pick a read, then the stream. The reads run on
// the stream in memory, on the stream as a file that gives at most c bytes per read (c = 0: as
// many as asked), and on a plain model of the format written here from its description. All three
// give the same values and fail at the same read. The values read, written again and read back,
// are the same, and the writer takes exactly the bytes each value's form needs.

#include "storage/value_stream.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "storage/errors.h"
#include "storage/system_calls.h"

using namespace qentro;

namespace {

enum Op : std::uint8_t {
  ListBegin,
  ListEnd,
  Peek,
  AtEnd,
  Integer,
  Float,
  Single,
  Text,
  TextInto,
  kOps
};

struct Outcome {
  Op op = ListBegin;
  bool failed = false;
  std::int64_t integer = 0;  // a tag, a truth value or an integer
  long double number = 0;
  float single = 0;
  std::string text;
};

bool Same(const Outcome& a, const Outcome& b) {
  if (a.op != b.op || a.failed != b.failed) return false;
  if (a.failed) return true;
  switch (a.op) {
    case Float:
      if (std::isnan(a.number) || std::isnan(b.number)) {
        return std::isnan(a.number) && std::isnan(b.number);
      }
      return a.number == b.number && std::signbit(a.number) == std::signbit(b.number);
    case Single:
      return std::memcmp(&a.single, &b.single, sizeof a.single) == 0;
    case Text:
    case TextInto:
      return a.text == b.text;
    default:
      return a.integer == b.integer;
  }
}

std::vector<Outcome> Run(ValueReader& reader, const std::vector<Op>& ops) {
  std::vector<Outcome> outcomes;
  // A text read into one that holds something gets nothing of what it held.
  std::string reused = "what the text held before";
  for (Op op : ops) {
    Outcome outcome;
    outcome.op = op;
    try {
      switch (op) {
        case ListBegin:
          reader.ExpectListBegin();
          break;
        case ListEnd:
          reader.ExpectListEnd();
          break;
        case Peek:
          outcome.integer = reader.PeekTag();
          break;
        case AtEnd:
          outcome.integer = reader.AtListEnd();
          break;
        case Integer:
          outcome.integer = reader.GetInteger();
          break;
        case Float:
          outcome.number = reader.GetFloat();
          break;
        case Single:
          outcome.single = reader.GetSingle();
          break;
        case Text:
          outcome.text = reader.GetText();
          break;
        case TextInto:
          reader.GetText(reused);
          outcome.text = reused;
          break;
        case kOps:
          break;
      }
    } catch (const ReadError&) {
      outcome.failed = true;
    }
    outcomes.push_back(outcome);
    if (outcome.failed) break;  // the reader is not to be used after a failure
  }
  return outcomes;
}

// The format as its description gives it, one byte at a time, with no buffering.
class Model {
 public:
  explicit Model(std::string_view bytes) : bytes_(bytes) {}

  std::vector<Outcome> Run(const std::vector<Op>& ops) {
    std::vector<Outcome> outcomes;
    for (Op op : ops) {
      Outcome outcome;
      outcome.op = op;
      outcome.failed = !Step(op, outcome);
      outcomes.push_back(outcome);
      if (outcome.failed) break;
    }
    return outcomes;
  }

 private:
  bool Take(std::size_t n, const unsigned char*& p) {
    if (bytes_.size() - pos_ < n) return false;
    p = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_);
    pos_ += n;
    return true;
  }

  static std::uint64_t Little(const unsigned char* p, int n) {
    std::uint64_t value = 0;
    for (int i = n - 1; i >= 0; --i) value = value << 8 | p[i];
    return value;
  }

  bool Int(std::uint8_t tag, std::int64_t& value) {
    const unsigned char* p = nullptr;
    switch (tag) {
      case 2:
        if (!Take(1, p)) return false;
        value = static_cast<std::int8_t>(p[0]);
        return true;
      case 3:
        if (!Take(2, p)) return false;
        value = static_cast<std::int16_t>(Little(p, 2));
        return true;
      case 4:
        if (!Take(4, p)) return false;
        value = static_cast<std::int32_t>(Little(p, 4));
        return true;
      default:
        return false;
    }
  }

  // The 10-byte form by its fields: sign, 15-bit exponent biased by 16383, 64-bit significand
  // with an explicit integer bit. Forms no arithmetic takes (the integer bit not matching the
  // exponent, infinities and not-a-numbers of the wrong shape) are not a number.
  static long double Extended(const unsigned char* p) {
    const std::uint64_t significand = Little(p, 8);
    const unsigned word = static_cast<unsigned>(Little(p + 8, 2));
    const bool negative = (word & 0x8000) != 0;
    const int exponent = static_cast<int>(word & 0x7FFF);
    const bool integerBit = (significand >> 63) != 0;
    long double magnitude;
    if (exponent == 0x7FFF) {
      if (significand != (std::uint64_t{1} << 63)) return NAN;
      magnitude = INFINITY;
    } else if (exponent == 0) {
      magnitude = std::ldexp(static_cast<long double>(significand), 1 - 16383 - 63);
    } else {
      if (!integerBit) return NAN;
      magnitude = std::ldexp(static_cast<long double>(significand), exponent - 16383 - 63);
    }
    return negative ? -magnitude : magnitude;
  }

  bool Number(long double& value) {
    const unsigned char* p = nullptr;
    if (!Take(1, p)) return false;
    if (*p == 5) {
      if (!Take(10, p)) return false;
      value = Extended(p);
      return true;
    }
    std::int64_t integer = 0;
    if (!Int(*p, integer)) return false;
    value = static_cast<long double>(integer);
    return true;
  }

  bool Step(Op op, Outcome& outcome) {
    const unsigned char* p = nullptr;
    switch (op) {
      case ListBegin:
        return Take(1, p) && *p == 1;
      case ListEnd:
        return Take(1, p) && *p == 0;
      case Peek:
      case AtEnd:
        if (pos_ == bytes_.size()) return false;
        outcome.integer = static_cast<std::uint8_t>(bytes_[pos_]);
        if (op == AtEnd) outcome.integer = outcome.integer == 0;
        return true;
      case Integer:
        return Take(1, p) && Int(*p, outcome.integer);
      case Float:
        return Number(outcome.number);
      case Single: {
        long double value = 0;
        if (!Number(value) || std::isnan(value)) return false;
        outcome.single = static_cast<float>(value);
        return !(std::isinf(outcome.single) && !std::isinf(value));
      }
      case Text:
      case TextInto: {
        if (!Take(1, p)) return false;
        std::int64_t length = 0;
        if (*p == 6) {
          if (!Take(1, p)) return false;
          length = *p;
        } else if (*p == 12) {
          if (!Take(4, p)) return false;
          length = static_cast<std::int32_t>(Little(p, 4));
        } else {
          return false;
        }
        if (length < 0 || !Take(static_cast<std::size_t>(length), p)) return false;
        outcome.text.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length));
        return true;
      }
      case kOps:
        break;
    }
    return false;
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
};

std::size_t bytesPerRead = 0;

ssize_t ShortRead(int fd, void* buffer, std::size_t n) {
  if (bytesPerRead != 0 && n > bytesPerRead) n = bytesPerRead;
  return RealSystemCalls().read(fd, buffer, n);
}

bool AllSame(const std::vector<Outcome>& a, const std::vector<Outcome>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!Same(a[i], b[i])) return false;
  }
  return true;
}

// Writes what the reads gave and gives the reads that read it back.
std::vector<Op> WriteAgain(const std::vector<Outcome>& outcomes, ValueWriter& writer,
                           std::vector<Outcome>& expected, std::size_t& size) {
  std::vector<Op> ops;
  size = 0;
  for (const Outcome& o : outcomes) {
    if (o.failed) break;
    switch (o.op) {
      case ListBegin:
        writer.BeginList();
        size += 1;
        break;
      case ListEnd:
        writer.EndList();
        size += 1;
        break;
      case Integer:
        writer.PutInteger(static_cast<std::int32_t>(o.integer));
        size += o.integer >= -128 && o.integer <= 127       ? 2
                : o.integer >= -32768 && o.integer <= 32767 ? 3
                                                            : 5;
        break;
      case Float:
        writer.PutFloat(o.number);
        size += 11;
        break;
      case Single:
        writer.PutFloat(o.single);
        size += 11;
        break;
      case Text:
      case TextInto:
        writer.PutText(o.text);
        size += (o.text.size() <= 255 ? 2 : 5) + o.text.size();
        break;
      default:
        continue;  // looking at a tag writes nothing
    }
    ops.push_back(o.op);
    expected.push_back(o);
  }
  return ops;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t count = data[0];
  bytesPerRead = data[1];
  data += 2;
  size -= 2;
  std::vector<Op> ops;
  for (std::size_t i = 0; i < count && i < size; ++i)
    ops.push_back(static_cast<Op>(data[i] % kOps));
  const std::size_t skipped = ops.size();
  const std::string_view stream = fuzz::Bytes(data + skipped, size - skipped);

  ValueReader inMemory(stream);
  const std::vector<Outcome> fromMemory = Run(inMemory, ops);

  std::vector<Outcome> fromFile;
  {
    ScopedSystemCalls shortReads([] {
      SystemCalls calls = RealSystemCalls();
      calls.read = ShortRead;
      return calls;
    }());
    const auto file = fuzz::MemoryFile(stream);
    ValueReader reader(*file);
    fromFile = Run(reader, ops);
  }

  const std::vector<Outcome> fromModel = Model(stream).Run(ops);
  FUZZ_CHECK(AllSame(fromMemory, fromModel));
  FUZZ_CHECK(AllSame(fromFile, fromModel));

  ValueWriter writer;
  std::vector<Outcome> expected;
  std::size_t expectedSize = 0;
  const std::vector<Op> again = WriteAgain(fromModel, writer, expected, expectedSize);
  FUZZ_CHECK(writer.Bytes().size() == expectedSize);
  ValueReader rereader(writer.Bytes());
  FUZZ_CHECK(AllSame(Run(rereader, again), expected));
  return 0;
}
