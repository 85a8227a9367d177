#pragma once
// Number entry shared by every page: the first `maxChars` characters of the
// text read as a plain decimal conversion. Leading white space is skipped,
// one optional sign is taken, then digits up to the first other character;
// no digit gives 0, and the value wraps around at 32 bits.

#include <QString>
#include <cstdint>

inline std::int32_t ParseLeadingInt(const QString& text, int maxChars) {
  const QString head = text.left(maxChars);
  qsizetype i = 0;
  auto isSpace = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
  while (i < head.size() && isSpace(head[i])) ++i;
  bool negative = false;
  if (i < head.size() && (head[i] == u'+' || head[i] == u'-')) negative = head[i++] == u'-';
  std::uint32_t value = 0;
  for (; i < head.size() && head[i] >= u'0' && head[i] <= u'9'; ++i)
    value = value * 10u + static_cast<std::uint32_t>(head[i].unicode() - u'0');
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

// A number typed for a one-byte field (a count, a special value): 256 and
// more are held at 255, anything smaller, negative values included, keeps its
// low 8 bits (-1 gives 255, -5 gives 251).
inline std::uint8_t ByteEntry(std::int32_t value) {
  return value >= 256 ? 255 : static_cast<std::uint8_t>(value & 0xFF);
}

// Plain signed decimal, as every page shows its numbers.
inline QString NumberText(std::int64_t value) { return QString::number(value); }
