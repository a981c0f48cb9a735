#include "board/tokens.h"

namespace velmaro {

void SplitLine(std::string_view line, TokenCount& count, Tokens& tokens) {
  constexpr TokenCount kLast = kTokenSlots - 1;
  count = 0;
  tokens[0].clear();
  std::size_t start = 0;
  while (start < line.size()) {
    std::size_t space = line.find(' ', start);
    if (count == kLast) {
      // The last entry takes the rest of the line whole, unless that rest is
      // one token and the line's final space, which yields no token anyway.
      std::size_t end = space == line.size() - 1 ? space : line.size();
      tokens[kLast].assign(line.substr(start, end - start));
      count = kTokenSlots;
      return;
    }
    if (space == std::string_view::npos) {
      tokens[count++].assign(line.substr(start));
      return;
    }
    tokens[count++].assign(line.substr(start, space - start));
    start = space + 1;
  }
}

void ParseLine(InputTextFile& in, TokenCount& count, Tokens& tokens) {
  count = 0;
  tokens[0].clear();
  if (in.AtEnd()) {
    count = -1;
    return;
  }
  SplitLine(in.ReadLine(), count, tokens);
}

void WriteTokens(OutputTextFile& out, const Tokens& tokens, TokenCount count) {
  for (TokenCount i = 0; i < count; ++i) {
    if (i > 0) out.Write(' ');
    out.Write(tokens[i]);
  }
}

}  // namespace velmaro
