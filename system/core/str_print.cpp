// The library's formatted print. Every call keeps its state (output position, counter, base) on
// its own stack, so worker threads of modules may format at the same time.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#include "system/core/str.h"
#include "system/core/str_bounded.h"
#include "system/core/str_flag.h"

namespace {

// Where the characters go. Put and Fill take runs, so literal text and padding are copied in one
// step rather than character by character. The buffer sinks move rather than copy: a caller may
// append to a text by printing it into itself ("%s%d" with the buffer as the string), as it could
// when the output went one character at a time.

// A buffer the caller sized for the longest output.
struct BufferSink {
  char* p;
  void Put(const char* s, std::size_t n) {
    std::memmove(p, s, n);
    p += n;
  }
  void Put(char c) { *p++ = c; }
  void Fill(char c, long n) {
    if (n <= 0) return;
    std::memset(p, c, static_cast<std::size_t>(n));
    p += n;
  }
};

// A buffer of known size: what does not fit is dropped and remembered.
struct BoundedSink {
  char* p;
  char* end;  // one before the terminator's place
  bool cut = false;
  std::size_t Room(std::size_t n) {
    std::size_t room = static_cast<std::size_t>(end - p);
    if (n > room) {
      cut = true;
      return room;
    }
    return n;
  }
  void Put(const char* s, std::size_t n) {
    n = Room(n);
    std::memmove(p, s, n);
    p += n;
  }
  void Put(char c) {
    if (p < end) {
      *p++ = c;
    } else {
      cut = true;
    }
  }
  void Fill(char c, long n) {
    if (n <= 0) return;
    std::size_t m = Room(static_cast<std::size_t>(n));
    std::memset(p, c, m);
    p += m;
  }
};

// A C stream, written through a small buffer; counts every character produced.
struct StreamSink {
  explicit StreamSink(std::FILE* s) : stream(s) {}
  std::FILE* stream;
  long count = 0;
  std::size_t used = 0;
  char buffer[512];
  void Flush() {
    if (used) std::fwrite(buffer, 1, used, stream);
    used = 0;
  }
  void Put(const char* s, std::size_t n) {
    count += static_cast<long>(n);
    while (n) {
      if (used == sizeof buffer) Flush();
      std::size_t m = std::min(n, sizeof buffer - used);
      std::memcpy(buffer + used, s, m);
      used += m;
      s += m;
      n -= m;
    }
  }
  void Put(char c) { Put(&c, 1); }
  void Fill(char c, long n) {
    if (n <= 0) return;
    count += n;
    while (n > 0) {
      if (used == sizeof buffer) Flush();
      std::size_t m = std::min(static_cast<std::size_t>(n), sizeof buffer - used);
      std::memset(buffer + used, c, m);
      used += m;
      n -= static_cast<long>(m);
    }
  }
};

struct Spec {
  bool left = false;
  bool zero = false;
  int width = 0;
  int precision = -1;  // none
};

inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Decimal digits of a width or precision; saturates rather than overflowing.
int ReadNumber(const char*& f) {
  int n = 0;
  while (IsDigit(*f)) {
    int d = *f++ - '0';
    n = n > (INT_MAX - d) / 10 ? INT_MAX : n * 10 + d;
  }
  return n;
}

template <class Sink>
void EmitText(Sink& out, const Spec& spec, const char* s, std::size_t n) {
  long pad = static_cast<long>(spec.width) - static_cast<long>(n);
  if (spec.left) {
    out.Put(s, n);
    out.Fill(' ', pad);
  } else {
    out.Fill(spec.zero ? '0' : ' ', pad);
    out.Put(s, n);
  }
}

// The digits of an unsigned magnitude, written backwards from `end`; returns their start.
char* Digits(unsigned long v, int base, bool upper, char* end) {
  char* p = end;
  if (base == 10) {
    do {
      *--p = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v);
  } else if (base == 16) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
      *--p = digits[v & 15];
      v >>= 4;
    } while (v);
  } else {
    do {
      *--p = static_cast<char>('0' + (v & 7));
      v >>= 3;
    } while (v);
  }
  return p;
}

template <class Sink>
void EmitInteger(Sink& out, const Spec& spec, unsigned long magnitude, int base, bool upper,
                 char sign, const char* prefix, std::size_t prefixLength) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* start = Digits(magnitude, base, upper, end);
  long n = end - start;
  long zeros = spec.precision > n ? spec.precision - n : 0;
  long body = n + zeros + (sign ? 1 : 0) + static_cast<long>(prefixLength);
  long pad = static_cast<long>(spec.width) - body;
  if (spec.zero) {
    if (sign) out.Put(sign);
    out.Put(prefix, prefixLength);
    out.Fill('0', pad);
    out.Fill('0', zeros);
  } else if (spec.left) {
    if (sign) out.Put(sign);
    out.Put(prefix, prefixLength);
    out.Fill('0', zeros);
  } else {
    out.Fill(' ', pad);
    if (sign) out.Put(sign);
    out.Put(prefix, prefixLength);
    out.Fill('0', zeros);
  }
  out.Put(start, static_cast<std::size_t>(n));
  if (spec.left) out.Fill(' ', pad);
}

// An integer as a conversion prints it: its magnitude and whether it is negative.
struct Number {
  unsigned long magnitude = 0;
  bool negative = false;
};

static_assert(sizeof(unsigned long) == sizeof(std::uint64_t), "magnitudes of 64 bits");

// The arguments of the C forms, read as C passes them: an int for plain conversions and "*", a
// native long with "l", a char pointer for %s and %p, a module and an int for %r. Every read
// succeeds (the caller answers for the types).
class VaArguments {
 public:
  explicit VaArguments(va_list& ap) : ap_(ap) {}
  bool Count(int& v) {
    v = va_arg(ap_, int);
    return true;
  }
  bool Signed(bool isLong, Number& n) {
    long v = isLong ? va_arg(ap_, long) : va_arg(ap_, int);
    // The magnitude is taken unsigned, so the most negative value prints whole.
    n.negative = v < 0;
    n.magnitude = v < 0 ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    return true;
  }
  bool Unsigned(bool isLong, unsigned long& v) {
    v = isLong ? va_arg(ap_, unsigned long) : va_arg(ap_, unsigned int);
    return true;
  }
  bool Char(bool isLong, char& c) {
    c = static_cast<char>(isLong ? va_arg(ap_, long) : va_arg(ap_, int));
    return true;
  }
  bool Bytes(const void*& p) {
    p = va_arg(ap_, const char*);
    return true;
  }
  bool Module(TskKovaModule*& m) {
    m = va_arg(ap_, TskKovaModule*);
    return true;
  }

 private:
  va_list& ap_;
};

// The arguments of the type-safe front end: each says what it is, so an integer is read in its
// own width whatever the length letters say, and an argument that does not suit its conversion (or
// a missing one) stops the engine.
class TypedArguments {
 public:
  TypedArguments(const StrPrintArg* a, std::size_t n) : next_(a), end_(a ? a + n : a) {}
  bool Count(int& v) {
    std::int64_t wide;
    if (!Integer(wide)) return false;
    v = static_cast<int>(std::clamp<std::int64_t>(wide, INT_MIN, INT_MAX));
    return true;
  }
  bool Signed(bool, Number& n) {
    const StrPrintArg* a = Take();
    if (!a) return false;
    std::int64_t v;
    switch (a->kind) {
      case StrPrintArg::kInt32:
      case StrPrintArg::kInt64:
        v = a->value;
        break;
      case StrPrintArg::kUInt32:  // a signed conversion reads the bits of its width
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(a->value));
        break;
      case StrPrintArg::kUInt64:
        v = a->value;
        break;
      default: {
        unsigned long address;
        if (!Address(*a, address)) return false;
        v = static_cast<std::int64_t>(address);
      }
    }
    n.negative = v < 0;
    n.magnitude = v < 0 ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    return true;
  }
  bool Unsigned(bool, unsigned long& v) {
    const StrPrintArg* a = Take();
    if (!a) return false;
    switch (a->kind) {
      case StrPrintArg::kInt32:  // the bits of its own width
      case StrPrintArg::kUInt32:
        v = static_cast<std::uint32_t>(a->value);
        return true;
      case StrPrintArg::kInt64:
      case StrPrintArg::kUInt64:
        v = static_cast<unsigned long>(a->value);
        return true;
      default:
        return Address(*a, v);
    }
  }
  bool Char(bool, char& c) {
    std::int64_t v;
    if (!Integer(v)) return false;
    c = static_cast<char>(v);
    return true;
  }
  bool Bytes(const void*& p) {
    const StrPrintArg* a = Take();
    if (!a || (a->kind != StrPrintArg::kBytes && a->kind != StrPrintArg::kNull)) return false;
    p = a->pointer;
    return true;
  }
  bool Module(TskKovaModule*& m) {
    const StrPrintArg* a = Take();
    if (!a || (a->kind != StrPrintArg::kModule && a->kind != StrPrintArg::kPointer &&
               a->kind != StrPrintArg::kNull))
      return false;
    m = static_cast<TskKovaModule*>(const_cast<void*>(a->pointer));
    return true;
  }

 private:
  const StrPrintArg* Take() { return next_ < end_ ? next_++ : nullptr; }
  bool Integer(std::int64_t& v) {
    const StrPrintArg* a = Take();
    if (!a) return false;
    switch (a->kind) {
      case StrPrintArg::kInt32:
      case StrPrintArg::kUInt32:
      case StrPrintArg::kInt64:
      case StrPrintArg::kUInt64:
        v = a->value;
        return true;
      case StrPrintArg::kNull:
        v = 0;
        return true;
      default:
        return false;
    }
  }
  // A pointer given to an integer conversion: its whole address.
  static bool Address(const StrPrintArg& a, unsigned long& v) {
    switch (a.kind) {
      case StrPrintArg::kPointer:
      case StrPrintArg::kBytes:
      case StrPrintArg::kModule:
      case StrPrintArg::kNull:
        v = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(a.pointer));
        return true;
      default:
        return false;
    }
  }

  const StrPrintArg* next_;
  const StrPrintArg* end_;
};

// Runs the format into the sink; false at an unknown conversion or an argument that does not suit
// its conversion (the output so far stays).
template <class Sink, class Arguments>
bool Format(Sink& out, const char* f, Arguments& ap) {
  if (!f) return true;
  for (;;) {
    const char* run = f;
    while (*f && *f != '%') ++f;
    if (f != run) out.Put(run, static_cast<std::size_t>(f - run));
    if (!*f) return true;
    ++f;

    Spec spec;
    bool plus = false, blank = false, alternate = false, starWidth = false;
    for (;; ++f) {
      char c = *f;
      if (c == '-') {
        spec.left = true;
        spec.zero = false;
      } else if (c == '0') {
        if (!spec.left) spec.zero = true;
      } else if (c == '+') {
        plus = true;
        blank = false;
      } else if (c == ' ') {
        if (!plus) blank = true;
      } else if (c == '#') {
        alternate = true;
      } else if (c == '*') {
        if (!ap.Count(spec.width)) return false;
        starWidth = true;
        ++f;
        break;
      } else {
        break;
      }
    }
    if (!starWidth) spec.width = ReadNumber(f);
    if (*f == '.') {
      ++f;
      if (*f == '*') {
        ++f;
        if (!ap.Count(spec.precision)) return false;
        if (spec.precision < 0) spec.precision = -1;  // taken as none
      } else {
        spec.precision = ReadNumber(f);
      }
    }
    if (*f == '%') {
      ++f;
      EmitText(out, spec, "%", 1);
      continue;
    }
    bool isLong = false;
    if (*f == 'l') {
      isLong = true;
      ++f;
    }
    if (*f == 'h') ++f;

    switch (*f++) {
      case 'd': {
        Number v;
        if (!ap.Signed(isLong, v)) return false;
        char sign = v.negative ? '-' : plus ? '+' : blank ? ' ' : 0;
        EmitInteger(out, spec, v.magnitude, 10, false, sign, "", 0);
        break;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        char c = f[-1];
        unsigned long v;
        if (!ap.Unsigned(isLong, v)) return false;
        int base = c == 'u' ? 10 : c == 'o' ? 8 : 16;
        const char* prefix = "";
        std::size_t prefixLength = 0;
        if (alternate && c != 'u') {
          prefix = c == 'o' ? "0" : c == 'x' ? "0x" : "0X";
          prefixLength = c == 'o' ? 1 : 2;
        }
        EmitInteger(out, spec, v, base, c == 'X', 0, prefix, prefixLength);
        break;
      }
      case 'c': {
        char c;
        if (!ap.Char(isLong, c)) return false;
        EmitText(out, spec, &c, 1);
        break;
      }
      case 's': {
        // A null string prints nothing at all, not even its padding.
        const void* bytes;
        if (!ap.Bytes(bytes)) return false;
        const char* s = static_cast<const char*>(bytes);
        if (!s) break;
        std::size_t n = spec.precision >= 0 ? strnlen(s, static_cast<std::size_t>(spec.precision))
                                            : std::strlen(s);
        EmitText(out, spec, s, n);
        break;
      }
      case 'p': {
        const void* bytes;
        if (!ap.Bytes(bytes)) return false;
        const unsigned char* s = static_cast<const unsigned char*>(bytes);
        if (!s) break;
        std::size_t n = s[0];
        if (spec.precision >= 0 && n > static_cast<std::size_t>(spec.precision)) {
          n = static_cast<std::size_t>(spec.precision);
        }
        EmitText(out, spec, reinterpret_cast<const char*>(s + 1), n);
        break;
      }
      case 'r': {
        TskKovaModule* module;
        int id;
        if (!ap.Module(module) || !ap.Count(id)) return false;
        std::unique_ptr<char[]> text(StrRes(module, static_cast<SHORT>(id)));
        const char* s = text ? text.get() : "";
        std::size_t n = spec.precision >= 0 ? strnlen(s, static_cast<std::size_t>(spec.precision))
                                            : std::strlen(s);
        EmitText(out, spec, s, n);
        break;
      }
      default:
        return false;
    }
  }
}

}  // namespace

namespace {

template <class Arguments>
int PrintToBuffer(char* buffer, const char* format, Arguments& arguments) {
  if (!buffer) return -1;
  BufferSink out{buffer};
  if (!Format(out, format, arguments)) return -1;
  *out.p = '\0';
  return static_cast<int>(out.p - buffer) + 1;
}

template <class Arguments>
int PrintToStream(std::FILE* stream, const char* format, Arguments& arguments) {
  if (!stream) return -1;
  StreamSink out{stream};
  bool ok = Format(out, format, arguments);
  out.Flush();
  return ok ? static_cast<int>(out.count) : -1;
}

template <class Arguments>
int PrintBounded(char* buffer, std::size_t capacity, bool* cut, const char* format,
                 Arguments& arguments) {
  char none;
  if (!buffer || capacity == 0) {
    // Not even the terminator fits; the format still runs to tell whether anything was lost.
    buffer = &none;
    capacity = 1;
  }
  BoundedSink out{buffer, buffer + capacity - 1};
  bool ok = Format(out, format, arguments);
  if (cut) *cut = out.cut;
  if (buffer == &none) return ok ? 0 : -1;
  *out.p = '\0';
  return ok ? static_cast<int>(out.p - buffer) + 1 : -1;
}

}  // namespace

int StrsprintfArgs(char* buffer, const char* format, const StrPrintArg* arguments,
                   std::size_t count) {
  TypedArguments typed(arguments, count);
  return PrintToBuffer(buffer, format, typed);
}

int StrfprintfArgs(std::FILE* stream, const char* format, const StrPrintArg* arguments,
                   std::size_t count) {
  TypedArguments typed(arguments, count);
  return PrintToStream(stream, format, typed);
}

int StrFormatBoundedArgs(char* buffer, std::size_t capacity, bool* cut, const char* format,
                         const StrPrintArg* arguments, std::size_t count) {
  TypedArguments typed(arguments, count);
  return PrintBounded(buffer, capacity, cut, format, typed);
}

int StrsnprintfArgs(char* buffer, std::size_t capacity, const char* format,
                    const StrPrintArg* arguments, std::size_t count) {
  bool cut = false;
  int n = StrFormatBoundedArgs(buffer, capacity, &cut, format, arguments, count);
  StrFlagSet(cut);
  return n;
}

int Strvsprintf(char* buffer, const char* format, va_list arguments) {
  va_list ap;
  va_copy(ap, arguments);
  VaArguments c(ap);
  int n = PrintToBuffer(buffer, format, c);
  va_end(ap);
  return n;
}

int Strsprintf(char* buffer, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = Strvsprintf(buffer, format, ap);
  va_end(ap);
  return n;
}

int Strvfprintf(std::FILE* stream, const char* format, va_list arguments) {
  va_list ap;
  va_copy(ap, arguments);
  VaArguments c(ap);
  int n = PrintToStream(stream, format, c);
  va_end(ap);
  return n;
}

int Strfprintf(std::FILE* stream, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = Strvfprintf(stream, format, ap);
  va_end(ap);
  return n;
}

int StrFormatBounded(char* buffer, std::size_t capacity, bool* cut, const char* format,
                     va_list arguments) {
  va_list ap;
  va_copy(ap, arguments);
  VaArguments c(ap);
  int n = PrintBounded(buffer, capacity, cut, format, c);
  va_end(ap);
  return n;
}

int Strvsnprintf(char* buffer, std::size_t capacity, const char* format, va_list arguments) {
  bool cut = false;
  int n = StrFormatBounded(buffer, capacity, &cut, format, arguments);
  StrFlagSet(cut);
  return n;
}
