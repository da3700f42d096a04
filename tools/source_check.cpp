// Checks the sources before anything is compiled, so that the build fails on:
//  - an include that reaches a higher layer, directly or through the headers it includes: each
//    folder may use only the layers the table below gives it (core <- storage <- platform <-
//    controls <- ui; platform uses core, controls uses platform, ui everything);
//  - a narrow string or character literal with a byte above 0x7F outside the folders compiled
//    with the code page 936 execution character set: anywhere else such a literal would reach the
//    program as UTF-8 bytes, and in a file or through a const char* API that is mojibake. Qt texts
//    there are QStringLiteral or u"" literals; escapes such as "\xd6\xd0" are deliberate bytes and
//    pass;
//  - a source file that is not valid UTF-8, which the compiler would read as something else.
//
//   qentro_source_check ROOT [STAMP]
// scans ROOT's source folders, prints every finding as FILE:LINE: message and exits with 1 when
// there is any; otherwise it writes STAMP (the build's record that the check passed).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folders scanned, relative to the root; main.cpp is scanned as well.
const char* const kScannedFolders[] = {"core", "storage", "platform", "controls",
                                       "ui",   "tests",   "bench",    "tools"};

struct Rule {
  const char* group;                     // a layer folder, or a test folder
  std::vector<std::string_view> mayUse;  // groups or files its includes may reach, itself too
  bool codePage936 = false;              // compiled with the code page 936 execution charset
};

constexpr std::string_view kAllProduct[] = {"core", "storage", "platform", "controls", "ui"};

std::vector<std::string_view> Product(std::initializer_list<std::string_view> more) {
  std::vector<std::string_view> groups(std::begin(kAllProduct), std::end(kAllProduct));
  groups.insert(groups.end(), more.begin(), more.end());
  return groups;
}

// The layers of the program and what each may use, and the tests of each layer, which may use
// what their layer may, their own folder and the shared test support.
const std::vector<Rule>& Rules() {
  static const std::vector<Rule> rules = {
      {"core", {"core"}, true},
      {"storage", {"core", "storage"}, true},
      {"platform", {"core", "platform"}},
      {"controls", {"core", "platform", "controls"}},
      {"ui", Product({})},
      // The module of the holdings chart and the printed report, loaded at run time: it uses Qt
      // and the one interface it shares with the program, nothing else of the program's.
      {"ui/extras", {"ui/extras", "ui/extras.h"}},
      {"main.cpp", Product({})},
      // The benchmark of the whole program at large sizes drives the main window.
      {"bench/bench_scale.cpp", Product({"bench/bench_scale.cpp"})},
      {"bench", {"core", "storage", "bench"}, true},
      {"tools", {"tools"}},
      {"tests/core", {"core", "tests/core", "tests/support"}, true},
      {"tests/storage", {"core", "storage", "tests/storage", "tests/support"}, true},
      {"tests/fuzz", {"core", "storage", "tests/fuzz", "tests/support"}, true},
      {"tests/platform", {"core", "platform", "tests/platform", "tests/support"}},
      {"tests/controls", {"core", "platform", "controls", "tests/controls", "tests/support"}},
      {"tests/ui", Product({"tests/ui", "tests/support"})},
      {"tests/demo", Product({"tests/demo", "tests/support"})},
      // Shared by the tests of every layer: what a header here includes counts against the test
      // that includes it.
      {"tests/support", Product({"tests/support"})},
  };
  return rules;
}

const Rule* RuleOf(std::string_view group) {
  for (const Rule& rule : Rules())
    if (group == rule.group) return &rule;
  return nullptr;
}

// Folders inside a layer folder that are groups of their own.
constexpr std::string_view kNestedGroups[] = {"ui/extras"};

// Files that are groups of their own.
constexpr std::string_view kFileGroups[] = {"main.cpp", "bench/bench_scale.cpp"};

// The group of a file given relative to the root: its layer folder, or tests/<folder>.
std::string GroupOf(const std::string& relative) {
  for (const std::string_view file : kFileGroups)
    if (relative == file) return relative;
  for (const std::string_view nested : kNestedGroups) {
    if (relative.size() > nested.size() && relative.compare(0, nested.size(), nested) == 0 &&
        relative[nested.size()] == '/')
      return std::string(nested);
  }
  const std::size_t slash = relative.find('/');
  if (slash == std::string::npos) return {};
  const std::string top = relative.substr(0, slash);
  if (top != "tests") return top;
  const std::size_t second = relative.find('/', slash + 1);
  if (second == std::string::npos) return top;
  return relative.substr(0, second);
}

// Only the benchmarks of the model (bench_*.cpp) are compiled for code page 936; the start-up
// benchmark's Qt programs are not.
bool CompiledForCodePage936(const std::string& relative, const Rule& rule) {
  if (!rule.codePage936) return false;
  if (GroupOf(relative) != "bench") return true;
  const std::string name = fs::path(relative).filename().string();
  return name.rfind("bench_", 0) == 0;
}

struct Finding {
  std::string file;
  int line;
  std::string message;
};

struct Include {
  int line;
  std::string name;
  bool quoted;
};

struct SourceFile {
  std::string relative;
  std::string text;
  std::vector<Include> includes;
};

bool IsIdentifierChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The length of the UTF-8 sequence at text[i], or 0 when it is not a valid one.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t length = 0;
  unsigned int code = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    code = c & 0x1Fu;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    code = c & 0x0Fu;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    code = c & 0x07u;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(i + k) & 0x3Fu);
  }
  // Overlong forms, surrogates and values beyond Unicode.
  if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) ||
      (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
    return 0;
  return length;
}

int LineAt(std::string_view text, std::size_t offset) {
  return 1 +
         static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

void CheckUtf8(const SourceFile& file, std::vector<Finding>& findings) {
  for (std::size_t i = 0; i < file.text.size();) {
    const std::size_t length = Utf8Length(file.text, i);
    if (length == 0) {
      findings.push_back({file.relative, LineAt(file.text, i),
                          "not valid UTF-8: sources are UTF-8, and text in code page 936 is "
                          "made by the compiler from UTF-8 literals"});
      return;
    }
    i += length;
  }
}

// Walks the text as the compiler's lexer would, far enough to tell comments, preprocessor
// directives and literals apart; reports every include and every narrow literal that holds a byte
// above 0x7F outside a QStringLiteral.
class Lexer {
 public:
  Lexer(SourceFile& file, bool narrowTextAllowed, std::vector<Finding>& findings)
      : file_(file), text_(file.text), narrowTextAllowed_(narrowTextAllowed), findings_(findings) {}

  void Run() {
    bool lineStart = true;  // only blanks since the last new line
    while (i_ < text_.size()) {
      const char c = text_[i_];
      if (c == '\n') {
        lineStart = true;
        ++i_;
        continue;
      }
      if (IsBlank(c) || c == '\r' || c == '\f' || c == '\v') {
        ++i_;
        continue;
      }
      if (c == '\\' && Peek(1) == '\n') {
        i_ += 2;
        continue;
      }
      if (c == '/' && Peek(1) == '/') {
        SkipLineComment();
        continue;
      }
      if (c == '/' && Peek(1) == '*') {
        SkipBlockComment();
        continue;
      }
      if (c == '#' && lineStart) {
        lineStart = false;
        Directive();
        continue;
      }
      lineStart = false;
      if (c == '"' || c == '\'') {
        Literal(i_, {});
        continue;
      }
      if ((c >= '0' && c <= '9') || (c == '.' && Peek(1) >= '0' && Peek(1) <= '9')) {
        SkipNumber();
        continue;
      }
      if (IsIdentifierChar(static_cast<unsigned char>(c))) {
        Identifier();
        continue;
      }
      Punctuation(c);
      ++i_;
    }
  }

 private:
  char Peek(std::size_t ahead) const {
    return i_ + ahead < text_.size() ? text_[i_ + ahead] : '\0';
  }

  void SkipLineComment() {
    // A backslash at the end of a // comment continues it on the next line.
    while (i_ < text_.size() && text_[i_] != '\n') {
      if (text_[i_] == '\\' && Peek(1) == '\n') ++i_;
      ++i_;
    }
  }

  void SkipBlockComment() {
    const std::size_t end = text_.find("*/", i_ + 2);
    i_ = end == std::string::npos ? text_.size() : end + 2;
  }

  // pp-numbers, so that a digit separator (1'000) is not taken for a character literal.
  void SkipNumber() {
    while (i_ < text_.size()) {
      const char c = text_[i_];
      if ((c == '+' || c == '-') && i_ > 0 &&
          (text_[i_ - 1] == 'e' || text_[i_ - 1] == 'E' || text_[i_ - 1] == 'p' ||
           text_[i_ - 1] == 'P')) {
        ++i_;
      } else if (c == '\'' && IsIdentifierChar(static_cast<unsigned char>(Peek(1)))) {
        i_ += 2;
      } else if (IsIdentifierChar(static_cast<unsigned char>(c)) || c == '.') {
        ++i_;
      } else {
        break;
      }
    }
  }

  void Identifier() {
    const std::size_t start = i_;
    while (i_ < text_.size() && IsIdentifierChar(static_cast<unsigned char>(text_[i_]))) ++i_;
    const std::string_view name(text_.data() + start, i_ - start);
    if (i_ < text_.size() && (text_[i_] == '"' || text_[i_] == '\'')) {
      static const std::set<std::string_view> kPrefixes = {"u8",  "u",  "U",  "L", "R",
                                                           "u8R", "uR", "UR", "LR"};
      if (kPrefixes.count(name)) {
        Literal(start, name);
        return;
      }
    }
    // The argument of QStringLiteral becomes UTF-16 whatever its literals' form.
    if (name == "QStringLiteral") pendingWide_ = true;
  }

  void Punctuation(char c) {
    if (c == '(') {
      ++depth_;
      if (pendingWide_) wideDepths_.push_back(depth_);
    } else if (c == ')') {
      if (!wideDepths_.empty() && wideDepths_.back() == depth_) wideDepths_.pop_back();
      --depth_;
    }
    pendingWide_ = false;
  }

  // A literal starting at start (its prefix, or the quote), the quote being at i_.
  void Literal(std::size_t start, std::string_view prefix) {
    pendingWide_ = false;
    const bool raw = !prefix.empty() && prefix.back() == 'R';
    const std::string_view encoding = raw ? prefix.substr(0, prefix.size() - 1) : prefix;
    const char quote = text_[i_];
    std::size_t bodyStart = i_ + 1;
    std::size_t bodyEnd;
    if (raw && quote == '"') {
      const std::size_t open = text_.find('(', bodyStart);
      if (open == std::string::npos) {
        i_ = text_.size();
        return;
      }
      const std::string closing = ")" + text_.substr(bodyStart, open - bodyStart) + "\"";
      bodyStart = open + 1;
      bodyEnd = text_.find(closing, bodyStart);
      if (bodyEnd == std::string::npos) bodyEnd = text_.size();
      i_ = std::min(text_.size(), bodyEnd + closing.size());
    } else {
      std::size_t k = bodyStart;
      while (k < text_.size() && text_[k] != quote && text_[k] != '\n') {
        if (text_[k] == '\\') ++k;
        ++k;
      }
      bodyEnd = std::min(k, text_.size());
      i_ = std::min(text_.size(), k + 1);
    }
    const bool narrow = encoding.empty();
    if (!narrow || narrowTextAllowed_ || !wideDepths_.empty()) return;
    for (std::size_t k = bodyStart; k < bodyEnd; ++k) {
      if (static_cast<unsigned char>(text_[k]) > 0x7F) {
        findings_.push_back(
            {file_.relative, LineAt(text_, start),
             std::string("non-ASCII text in a narrow ") + (quote == '"' ? "string" : "character") +
                 " literal: outside the folders compiled for code page 936 it would be UTF-8 "
                 "bytes; use QStringLiteral(\"...\") or u\"...\""});
        return;
      }
    }
  }

  // A directive: #include is recorded; the text of #error, #warning and #pragma is not C++.
  void Directive() {
    const std::size_t hash = i_;
    ++i_;
    while (i_ < text_.size() && IsBlank(text_[i_])) ++i_;
    const std::size_t nameStart = i_;
    while (i_ < text_.size() && IsIdentifierChar(static_cast<unsigned char>(text_[i_]))) ++i_;
    const std::string_view name(text_.data() + nameStart, i_ - nameStart);
    if (name == "include" || name == "include_next" || name == "import") {
      while (i_ < text_.size() && IsBlank(text_[i_])) ++i_;
      const char open = Peek(0);
      const char close = open == '<' ? '>' : '"';
      if (open == '<' || open == '"') {
        const std::size_t end = text_.find(close, i_ + 1);
        if (end != std::string::npos && text_.find('\n', i_) > end) {
          file_.includes.push_back(
              {LineAt(text_, hash), text_.substr(i_ + 1, end - i_ - 1), open == '"'});
          i_ = end + 1;
        }
      }
    } else if (name == "error" || name == "warning" || name == "pragma") {
      SkipLineComment();
    }
  }

  SourceFile& file_;
  const std::string& text_;
  const bool narrowTextAllowed_;
  std::vector<Finding>& findings_;
  std::size_t i_ = 0;
  int depth_ = 0;
  bool pendingWide_ = false;
  std::vector<int> wideDepths_;
};

bool IsSource(const fs::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".cc";
}

std::string Normal(const fs::path& path) { return path.lexically_normal().generic_string(); }

class Checker {
 public:
  explicit Checker(fs::path root) : root_(std::move(root)) {}

  std::vector<Finding> Run() {
    Collect();
    for (auto& [relative, file] : files_) {
      CheckUtf8(file, findings_);
      const std::string group = GroupOf(relative);
      const Rule* rule = RuleOf(group);
      if (!rule) {
        findings_.push_back({relative, 1,
                             "the folder " + group +
                                 " has no layer rule: add it to the table in "
                                 "tools/source_check.cpp"});
        continue;
      }
      Lexer(file, CompiledForCodePage936(relative, *rule), findings_).Run();
    }
    for (const auto& [relative, file] : files_) CheckLayers(file);
    return findings_;
  }

 private:
  void Collect() {
    std::vector<fs::path> paths;
    if (fs::exists(root_ / "main.cpp")) paths.push_back(root_ / "main.cpp");
    for (const char* folder : kScannedFolders) {
      if (!fs::is_directory(root_ / folder)) continue;
      for (const auto& entry : fs::recursive_directory_iterator(root_ / folder))
        if (entry.is_regular_file() && IsSource(entry.path())) paths.push_back(entry.path());
    }
    for (const fs::path& path : paths) {
      std::ifstream in(path, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      const std::string relative = Normal(fs::relative(path, root_));
      files_[relative] = SourceFile{relative, text.str(), {}};
    }
  }

  // The scanned file an include names, the way the compiler finds it: a quoted name beside the
  // including file first, then from the root, which is the only include folder of the project.
  std::optional<std::string> Resolve(const SourceFile& from, const Include& include) const {
    std::vector<fs::path> candidates;
    if (include.quoted) candidates.push_back(fs::path(from.relative).parent_path() / include.name);
    candidates.push_back(fs::path(include.name));
    for (const fs::path& candidate : candidates) {
      const std::string relative = Normal(candidate);
      if (files_.count(relative)) return relative;
    }
    return std::nullopt;
  }

  // Every scanned file reached from file through includes, each with the chain that reaches it.
  void CheckLayers(const SourceFile& file) {
    const std::string group = GroupOf(file.relative);
    const Rule* rule = RuleOf(group);
    if (!rule) return;
    std::set<std::string> seen = {file.relative};
    struct Step {
      const SourceFile* file;
      std::string chain;
      int line;  // the line of the first include of the chain, in file
    };
    std::vector<Step> pending = {{&file, file.relative, 0}};
    std::set<std::string> reported;
    while (!pending.empty()) {
      const Step step = pending.back();
      pending.pop_back();
      for (const Include& include : step.file->includes) {
        const std::optional<std::string> target = Resolve(*step.file, include);
        if (!target || !seen.insert(*target).second) continue;
        const std::string chain = step.chain + " -> " + *target;
        const int line = step.line ? step.line : include.line;
        const std::string targetGroup = GroupOf(*target);
        const auto mayUse = [&](std::string_view name) {
          return std::find(rule->mayUse.begin(), rule->mayUse.end(), name) != rule->mayUse.end();
        };
        const bool allowed = mayUse(targetGroup) || mayUse(*target);
        if (!allowed) {
          if (reported.insert(targetGroup).second || step.line == 0)
            findings_.push_back(
                {file.relative, line,
                 "includes " + targetGroup + ", which " + group + " may not use (" + chain + ")"});
          continue;
        }
        pending.push_back({&files_.at(*target), chain, line});
      }
    }
  }

  fs::path root_;
  std::map<std::string, SourceFile> files_;
  std::vector<Finding> findings_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s ROOT [STAMP]\n", argv[0]);
    return 2;
  }
  const fs::path root = fs::absolute(argv[1]);
  std::vector<Finding> findings = Checker(root).Run();
  std::sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  for (const Finding& f : findings)
    std::fprintf(stderr, "%s:%d: %s\n", (root / f.file).string().c_str(), f.line,
                 f.message.c_str());
  if (!findings.empty()) {
    std::fprintf(stderr, "source check: %zu finding(s)\n", findings.size());
    return 1;
  }
  if (argc == 3) {
    std::ofstream stamp(argv[2], std::ios::trunc);
    stamp << "sources checked\n";
    if (!stamp) {
      std::fprintf(stderr, "cannot write %s\n", argv[2]);
      return 1;
    }
  }
  return 0;
}
