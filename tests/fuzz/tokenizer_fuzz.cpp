// For any bytes: every line that ParseLine reads and WriteTokens writes back
// comes out byte for byte when it does not end in a space, and loses at most
// its final space when it does; no line gives more than 33 tokens.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/tokens.h"
#include "files/text_file.h"
#include "support/memory_file_system.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  velmaro::testing_support::MemoryFileSystem fs;
  fs.read_chunk = 1 + data[0] % 64;  // line ends across every kind of block boundary
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  fs.files["in"] = text;
  const std::vector<std::string> lines = velmaro::testing_support::InputLines(text);

  {
    velmaro::InputTextFile in(fs, "in");
    velmaro::OutputTextFile out(fs, "out");
    velmaro::Tokens tokens;
    velmaro::TokenCount count = 0;
    for (const std::string& line : lines) {
      velmaro::ParseLine(in, count, tokens);
      Check(count >= 0 && count <= velmaro::kTokenSlots);
      Check((count == 0) == line.empty());
      velmaro::WriteTokens(out, tokens, count);
      out.WriteLineEnd();
    }
    velmaro::ParseLine(in, count, tokens);
    Check(count == -1 && tokens[0].empty());
    velmaro::ParseLine(in, count, tokens);  // the end of input stays
    Check(count == -1);
    in.Close();
    out.Close();
  }

  const std::string& written = fs.files.at("out");
  std::size_t position = 0;
  for (const std::string& line : lines) {
    const std::size_t end = written.find("\r\n", position);
    Check(end != std::string::npos);
    const std::string_view back(written.data() + position, end - position);
    if (line.empty() || line.back() != ' ') {
      Check(back == line);
    } else {
      // The final space yields no token, unless it lies in the rest of a line
      // of more than 33 tokens, which the last entry keeps whole.
      Check(back == std::string_view(line).substr(0, line.size() - 1) || back == line);
    }
    position = end + 2;
  }
  Check(position == written.size());
  Check(fs.OpenCount() == 0);
  return 0;
}
