// The library's formatted print. Every call keeps its state (output position, counter, base) on
// its own stack, so worker threads of modules may format at the same time.

#include <algorithm>
#include <climits>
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

// Runs the format into the sink; false at an unknown conversion (the output so far stays).
template <class Sink>
bool Format(Sink& out, const char* f, va_list& ap) {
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
        spec.width = va_arg(ap, int);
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
        spec.precision = va_arg(ap, int);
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
        long v = isLong ? va_arg(ap, long) : va_arg(ap, int);
        // The magnitude is taken unsigned, so the most negative value prints whole.
        unsigned long magnitude =
            v < 0 ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
        char sign = v < 0 ? '-' : plus ? '+' : blank ? ' ' : 0;
        EmitInteger(out, spec, magnitude, 10, false, sign, "", 0);
        break;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        char c = f[-1];
        unsigned long v = isLong ? va_arg(ap, unsigned long) : va_arg(ap, unsigned int);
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
        char c = static_cast<char>(isLong ? va_arg(ap, long) : va_arg(ap, int));
        EmitText(out, spec, &c, 1);
        break;
      }
      case 's': {
        // A null string prints nothing at all, not even its padding.
        const char* s = va_arg(ap, const char*);
        if (!s) break;
        std::size_t n = spec.precision >= 0 ? strnlen(s, static_cast<std::size_t>(spec.precision))
                                            : std::strlen(s);
        EmitText(out, spec, s, n);
        break;
      }
      case 'p': {
        const unsigned char* s = va_arg(ap, const unsigned char*);
        if (!s) break;
        std::size_t n = s[0];
        if (spec.precision >= 0 && n > static_cast<std::size_t>(spec.precision)) {
          n = static_cast<std::size_t>(spec.precision);
        }
        EmitText(out, spec, reinterpret_cast<const char*>(s + 1), n);
        break;
      }
      case 'r': {
        TskKovaModule* module = va_arg(ap, TskKovaModule*);
        int id = va_arg(ap, int);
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

int Strvsprintf(char* buffer, const char* format, va_list arguments) {
  if (!buffer) return -1;
  BufferSink out{buffer};
  va_list ap;
  va_copy(ap, arguments);
  bool ok = Format(out, format, ap);
  va_end(ap);
  if (!ok) return -1;
  *out.p = '\0';
  return static_cast<int>(out.p - buffer) + 1;
}

int Strsprintf(char* buffer, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = Strvsprintf(buffer, format, ap);
  va_end(ap);
  return n;
}

int Strvfprintf(std::FILE* stream, const char* format, va_list arguments) {
  if (!stream) return -1;
  StreamSink out{stream};
  va_list ap;
  va_copy(ap, arguments);
  bool ok = Format(out, format, ap);
  va_end(ap);
  out.Flush();
  return ok ? static_cast<int>(out.count) : -1;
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
  char none;
  if (!buffer || capacity == 0) {
    // Not even the terminator fits; the format still runs to tell whether anything was lost.
    buffer = &none;
    capacity = 1;
  }
  BoundedSink out{buffer, buffer + capacity - 1};
  va_list ap;
  va_copy(ap, arguments);
  bool ok = Format(out, format, ap);
  va_end(ap);
  if (cut) *cut = out.cut;
  if (buffer == &none) return ok ? 0 : -1;
  *out.p = '\0';
  return ok ? static_cast<int>(out.p - buffer) + 1 : -1;
}

int Strvsnprintf(char* buffer, std::size_t capacity, const char* format, va_list arguments) {
  bool cut = false;
  int n = StrFormatBounded(buffer, capacity, &cut, format, arguments);
  StrFlagSet(cut);
  return n;
}

int Strsnprintf(char* buffer, std::size_t capacity, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = Strvsnprintf(buffer, capacity, format, ap);
  va_end(ap);
  return n;
}
