#include <emmintrin.h>

#include <bit>

#include "files/byte_scan.h"

// Boards are mostly short lines of digits and spaces: both scans look at 16
// bytes at a time (SSE2 is part of every x86-64 processor).

namespace velmaro {
namespace {

__m128i Load(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

bool IsLineStop(char c) {
  return c == '\r' || c == '\n' || c == kCtrlZ;
}

}  // namespace

const char* FindLineStop(const char* begin, const char* end) {
  // CR, LF and Ctrl-Z all lie at or below 26: find such bytes first.
  const __m128i ceiling = _mm_set1_epi8(kCtrlZ);
  const char* p = begin;
  while (end - p >= 16) {
    const __m128i bytes = Load(p);
    auto low = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, ceiling), bytes)));
    while (low != 0) {
      const char* candidate = p + std::countr_zero(low);
      if (IsLineStop(*candidate)) return candidate;
      low &= low - 1;
    }
    p += 16;
  }
  for (; p != end; ++p) {
    if (IsLineStop(*p)) return p;
  }
  return end;
}

LineStops FindLineStops(const char* begin, const char* end, const char** stops, std::size_t most) {
  const __m128i ceiling = _mm_set1_epi8(kCtrlZ);
  std::size_t count = 0;
  const char* p = begin;
  while (end - p >= 16) {
    auto low = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(Load(p), ceiling), Load(p))));
    while (low != 0) {
      const char* candidate = p + std::countr_zero(low);
      low &= low - 1;
      if (!IsLineStop(*candidate)) continue;
      stops[count++] = candidate;
      if (count == most) return {count, candidate + 1};
    }
    p += 16;
  }
  for (; p != end; ++p) {
    if (!IsLineStop(*p)) continue;
    stops[count++] = p;
    if (count == most) return {count, p + 1};
  }
  return {count, end};
}

PlainLines FindPlainLines(const char* begin, const char* end) {
  PlainLines plain{begin, 0};
  // Each mask has a bit per byte; "before" masks are shifted by one, the
  // byte before the block taken from the block before. Before `begin`
  // stands a line end.
  unsigned cr_before = 0;
  unsigned lf_before = 1;
  unsigned space_before = 0;
  const char* p = begin;
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = Load(p);
    const auto mask = [&bytes](char c) {
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
    };
    const unsigned cr = mask('\r');
    const unsigned lf = mask('\n');
    const unsigned space = mask(' ');
    const unsigned after_cr = (cr << 1 | cr_before) & 0xffff;
    const unsigned line_starts = (lf << 1 | lf_before) & 0xffff;
    const unsigned after_space = (space << 1 | space_before) & 0xffff;
    // An LF alone or a CR alone, a space before a line end, a Ctrl-Z, and a
    // line that starts with a keyword's first letter.
    const unsigned unplain = (lf ^ after_cr) | (cr & after_space) | mask(kCtrlZ) |
                             ((mask('C') | mask('F')) & line_starts);
    if (unplain == 0) {
      // x86-64 promises no popcount instruction: the line ends are summed
      // as bytes.
      const __m128i ones =
          _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_set1_epi8(1));
      const __m128i sums = _mm_sad_epu8(ones, _mm_setzero_si128());
      plain.count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
      if (lf != 0) plain.end = p + 16 - std::countl_zero(lf << 16);
    } else {
      for (unsigned counted = lf & ((1u << std::countr_zero(unplain)) - 1); counted != 0;
           counted &= counted - 1) {
        plain.end = p + std::countr_zero(counted) + 1;
        ++plain.count;
      }
    }
    if (unplain != 0) return plain;
    cr_before = cr >> 15;
    lf_before = lf >> 15;
    space_before = space >> 15;
  }
  return FindPlainLinesFrom(p, end, p == begin ? '\n' : p[-1], plain);
}

std::size_t CountSpaces(const char* begin, const char* end) {
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i one = _mm_set1_epi8(1);
  std::size_t count = 0;
  const char* p = begin;
  while (end - p >= 16) {
    // A 1 for each space, summed by halves (without a popcount instruction,
    // which x86-64 does not promise).
    const __m128i ones = _mm_and_si128(_mm_cmpeq_epi8(Load(p), space), one);
    const __m128i sums = _mm_sad_epu8(ones, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
    p += 16;
  }
  for (; p != end; ++p) count += *p == ' ';
  return count;
}

}  // namespace velmaro
